/*
 * Runs the loading screen as a coroutine that starts the scene load, holds back its activation and
 * updates the bar once per frame. The new scene is let in when the load reports 0.9 and the path
 * service is ready, whichever comes last.
 */
#include "scenes/LoadingManager.h"

#include "platform/engine/CloneMap.h"
#include "platform/engine/Engine.h"
#include "platform/loading/SceneLoader.h"
#include "platform/math/Mathf.h"
#include "platform/navigation/PathService.h"
#include "scenes/LoadingWidgets.h"

namespace sf {

void LoadingManager::Awake() {
    Engine::Current().targetFrameRate = 60;
}

void LoadingManager::Start() {
    StartCoroutine(LoadAsyncGame(kGameScene));
}

void LoadingManager::LoadLevel(int scene) {
    StartCoroutine(LoadAsyncGame(scene));
}

std::string LoadingManager::ProgressText(float progress) {
    // For example, 0.125 is 12.5 percent and reads as 12%.
    return "LOADING...  " + std::to_string(Mathf::RoundToInt(progress * 100)) + "%";
}

void LoadingManager::Show(float fill, const std::string& text) {
    if (loadingImg) loadingImg->fillAmount = fill;
    if (loadingTxt) loadingTxt->text = text;
}

Coroutine LoadingManager::LoadAsyncGame(int scene) {
    if (loadingImg) loadingImg->fillAmount = 0;
    // The short wait lets the empty bar appear before loading starts.
    co_await WaitForSeconds{0.1f};
    AsyncOperation* operation = SceneLoader::Instance().LoadSceneAsync(scene);
    if (!operation) co_return;
    operation->allowSceneActivation = false;
    while (!operation->isDone()) {
        const float p = operation->progress();
        Show(p, ProgressText(p));
        // Without a path service this never holds and the scene stays waiting.
        if (p >= 0.9f && pathService && pathService->canPlayGame) {
            Show(1, "LOADING...  100%");
            operation->allowSceneActivation = true;
        }
        co_await NextFrame{};
    }
}

void LoadingManager::RemapReferences(const CloneMap& map) {
    // A cloned screen must drive its own widgets, not those of the source.
    loadingImg = map.Map(loadingImg);
    loadingTxt = map.Map(loadingTxt);
    pathService = map.Map(pathService);
}

}  // namespace sf
