/*
 * Runs the coin flight as a coroutine and settles the gold it stands for. SpawnCoinObj books its
 * gold in pendingGold until the landing pays it, while ShowPaidCoins flies for gold that is
 * already saved and just updates the display. Both count in flights, which tells OnDisable whether
 * something was cut short. Pay goes through EconomyUI when there is one and otherwise straight to
 * GameController.
 */
#include "ui/CoinEffectUI.h"

#include <utility>
#include <vector>

#include "platform/camera/Screen.h"
#include "platform/core/Random.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "state/GameController.h"
#include "ui/EconomyUI.h"
#include "ui/JumpObject.h"

namespace sf {

CoinEffectUI* CoinEffectUI::instance = nullptr;

void CoinEffectUI::Awake() {
    if (instance == nullptr) instance = this;
}

void CoinEffectUI::OnDestroy() {
    // A second instance going away must not clear the pointer to the first.
    if (instance == this) instance = nullptr;
}

void CoinEffectUI::RemapReferences(const CloneMap& map) {
    botLeft = map.Map(botLeft);
    topRight = map.Map(topRight);
    coinParent = map.Map(coinParent);
    target = map.Map(target);
    prefabCoinUi = map.Map(prefabCoinUi);
}

void CoinEffectUI::SpawnCoinObj(int gold) {
    // An inactive object can't run the coroutine, so the gold is paid on the spot.
    if (!gameObject().activeInHierarchy()) {
        Pay(gold, true);
        return;
    }
    // Booked before the coroutine starts, so OnDisable can pay it from the first moment on.
    pendingGold += gold;
    ++flights;
    StartCoroutine(CoroutineSpawnCoinObj(gold, false));
}

void CoinEffectUI::ShowPaidCoins(int gold) {
    if (!gameObject().activeInHierarchy()) {
        if (EconomyUI* economy = EconomyUI::Instance()) economy->ShowAddedGold(gold, true);
        return;
    }
    ++flights;
    StartCoroutine(CoroutineSpawnCoinObj(gold, true));
}

void CoinEffectUI::OnDisable() {
    // Disabling only the behaviour would leave its routines running and paying twice.
    StopAllCoroutines();
    if (coinParent != nullptr) {
        // Coins frozen mid-air would show again with the flight; they go back to the pool.
        const std::vector<Transform*> coins = coinParent->children();
        // The loop walks a copy of the child list, so recycling a coin can't disturb the
        // iteration.
        for (Transform* coin : coins) {
            if (ObjectPool::Instance().IsSpawned(coin->gameObject()))
                ObjectPool::Instance().Recycle(coin->gameObject());
        }
    }
    // With no flight under way nothing is owed and the display is left alone. Zeroing both
    // counters here keeps a second disable from paying again.
    if (std::exchange(flights, 0) == 0) return;
    // All unpaid flights are settled as one silent sum; flights from ShowPaidCoins add nothing to
    // it.
    Pay(std::exchange(pendingGold, 0), false);
    EconomyUI* economy = EconomyUI::Instance();
    // Sets the text to the real total, because an interrupted ShowPaidCoins flight never reached
    // its own display update.
    if (economy != nullptr && GameController::instance != nullptr)
        economy->SetGoldTxt(GameController::instance->Gold());
}

void CoinEffectUI::Pay(int gold, bool isSound) {
    if (EconomyUI* economy = EconomyUI::Instance()) {
        economy->AddGold(gold, isSound);
    } else if (GameController* game = GameController::instance) {
        game->SetGold(game->Gold() + gold);
    }
}

float CoinEffectUI::UnitPixels() const {
    if (pixelsPerUnit > 0) return pixelsPerUnit;
    float height = static_cast<float>(Screen::height());
    if (coinParent != nullptr) {
        auto* rect = coinParent->gameObject().GetComponent<RectTransform>();
        if (Canvas* canvas = rect ? rect->rootCanvas() : nullptr) {
            // Canvas height times scale factor gives screen pixels, the measure the flight
            // distances are in.
            height = canvas->canvasRect().height * canvas->scaleFactor();
        }
    }
    // A height of 1080 makes a unit of 216 pixels. The fallback of 1 keeps the divisions by unit
    // valid.
    return height > 0 ? height / 5 : 1;
}

Coroutine CoinEffectUI::CoroutineSpawnCoinObj(int gold, bool paid) {
    // Waits fall due on a schedule from the call, so the gold comes 1.0 s later at any frame rate
    // instead of each short wait rounding up to whole frames.
    const float start = Time::time();
    // Each due time counts from start, not from the previous wait. The 1e-4 absorbs float rounding
    // that could otherwise cost one more frame.
    auto until = [start](float due) {
        return WaitUntil{[start, due] { return Time::time() - start + 1e-4f >= due; }};
    };
    std::vector<JumpObject*> coins;
    float unit = UnitPixels();
    if (prefabCoinUi != nullptr && coinParent != nullptr && botLeft != nullptr && topRight != nullptr) {
        TweenManager& tweens = TweenManager::Instance();
        Vector3 low = JumpObject::PositionOf(*botLeft);
        Vector3 high = JumpObject::PositionOf(*topRight);
        Vector3 origin = JumpObject::PositionOf(*coinParent);
        for (int i = 0; i < kCoins; ++i) {
            Vector3 point(Random::Range(low.x, high.x), Random::Range(low.y, high.y), origin.z);
            float size = Random::Range(0.75f, 1.25f);
            GameObject* coin = ObjectPool::Instance().Spawn(*prefabCoinUi, coinParent);
            if (coin == nullptr) continue;
            Transform& tf = coin->transform();
            // The coins burst out of the container's centre.
            JumpObject::Place(tf, origin);
            tf.localScale = Vector3::zero();
            // With a unit of 216, a coin going 108 pixels takes 0.5 * 108 / 216 = 0.25 s.
            float seconds = 0.5f * Vector3::Distance(origin, point) / unit;
            // The transform is set as the tween's target so that KillTweensOf can find this move
            // before the jump.
            tweens
                .To([&tf] { return JumpObject::PositionOf(tf); },
                    [&tf](Vector3 p) { JumpObject::Place(tf, p); }, point, seconds)
                .SetEase(Ease::Linear)
                .SetTarget(&tf)
                .SetLink(*coin);
            tweens.Scale(tf, size, 0.1f).SetEase(Ease::Linear);
            if (auto* jump = coin->GetComponent<JumpObject>()) coins.push_back(jump);
        }
    }
    co_await until(kScatterWait);
    // Runs kCoins times even if fewer coins were spawned, so the payment time doesn't depend on
    // the pool or the prefab.
    for (int i = 0; i < kCoins; ++i) {
        JumpObject* coin = i < static_cast<int>(coins.size()) ? coins[static_cast<std::size_t>(i)] : nullptr;
        // A coin taken back by the pool meanwhile (the field cleared) stays there.
        if (coin != nullptr && target != nullptr && ObjectPool::Instance().IsSpawned(coin->gameObject())) {
            Transform& tf = coin->transform();
            // A scatter still under way must not pull the coin back while it jumps.
            TweenManager::Instance().KillTweensOf(&tf);
            Vector3 from = JumpObject::PositionOf(tf);
            Vector3 to = JumpObject::PositionOf(*target);
            // coinParent needs no check: coins holds entries only if it was set. The middle
            // argument is the coin's horizontal offset from the container, negative on its left.
            coin->Jump(to, from.x - JumpObject::PositionOf(*coinParent).x,
                       0.1f * Vector3::Distance(from, to) / unit);
        }
        co_await until(kScatterWait + kJumpGap * static_cast<float>(i + 1));
    }
    // Due at 0.5 + 0.02 * 10 + 0.3 = 1.0 s after the call.
    co_await until(kScatterWait + kJumpGap * kCoins + kLandWait);
    // The flight is taken off the books before any payment, so a disable set off by the payment
    // can't pay the same gold twice.
    --flights;
    if (paid) {
        if (EconomyUI* economy = EconomyUI::Instance()) economy->ShowAddedGold(gold, true);
    } else {
        pendingGold -= gold;
        Pay(gold, true);
    }
}

}  // namespace sf
