#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace sf {

class CoinEffectUI;
class EconomyUI;
class NoticeUI;
class RectTransform;
class Sprite;

// Sprite by name ("coin", "panel", "btn_green", ...); a null sprite draws the image in plain colour.
using SpriteLookup = std::function<std::shared_ptr<const Sprite>(std::string_view)>;

// The gold display: a pill with the coin icon, the counted number and the add-gold button, under
// `parent`. The display's coin icon is what coin flights aim at (CoinEffectUI::target).
EconomyUI* BuildEconomyPanel(RectTransform& parent, const SpriteLookup& sprites);

// The notice panel over the whole of `parent`: a dimmed backdrop that takes every touch, the popup
// with the message, OK and back. Starts hidden. `okLabel`/`backLabel` are the buttons' texts.
NoticeUI* BuildNoticePanel(RectTransform& parent, const SpriteLookup& sprites, std::string_view okLabel,
                           std::string_view backLabel);

// The coin flight over the whole of `parent`, aiming at `economy`'s coin icon: the coin template, the
// container and the scatter corners (a band across the middle of `parent`).
CoinEffectUI* BuildCoinFlight(RectTransform& parent, EconomyUI& economy, const SpriteLookup& sprites);

}  // namespace sf
