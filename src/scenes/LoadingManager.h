#pragma once

#include <string>

#include "platform/engine/ComponentOf.h"

namespace sf {

class Image;
class PathService;
class Text;

// The loading screen: loads the game scene in the background and lets it take over once the load
// has reached its last stage and the path graph's first scan is done.
class LoadingManager : public ComponentOf<LoadingManager> {
public:
    static constexpr int kGameScene = 1;

    void LoadLevel(int scene);
    Coroutine LoadAsyncGame(int scene);
    // "LOADING...  {0}%" with the progress in whole percent, halves to even.
    static std::string ProgressText(float progress);

    Image* loadingImg = nullptr;  // the bar, shown by its fill amount
    Text* loadingTxt = nullptr;   // the percentage
    PathService* pathService = nullptr;

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    void Start() override;

private:
    void Show(float fill, const std::string& text);
};

}  // namespace sf
