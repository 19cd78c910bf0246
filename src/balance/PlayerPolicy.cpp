/*
 * Maps player names to policies and decides, by kind, what a player keeps back and may pay.
 */
#include "balance/PlayerPolicy.h"

namespace sf {

namespace {

constexpr int kSensibleReservePercent = 20;

}  // namespace

std::optional<PlayerPolicy> PlayerPolicy::Named(std::string_view name) {
    if (name == "sensible") return PlayerPolicy{Kind::Sensible};
    if (name == "careful") return PlayerPolicy{Kind::Careful};
    if (name == "lazy") return PlayerPolicy{Kind::Lazy};
    return std::nullopt;
}

std::string PlayerPolicy::Name() const {
    switch (kind) {
        case Kind::Sensible: return "sensible";
        case Kind::Careful: return "careful";
        case Kind::Lazy: return "lazy";
    }
    return "sensible";
}

// Integer division rounds down: 99 gold gives a reserve of 19.
int PlayerPolicy::Reserve(int goldAtStart) const {
    return kind == Kind::Sensible ? goldAtStart * kSensibleReservePercent / 100 : 0;
}

bool PlayerPolicy::MayPay(int gold, int price, int reserve) const {
    if (price <= 0) return false;
    // The lazy player ignores `reserve`: a price of 50 needs 100 gold in hand.
    if (kind == Kind::Lazy) return gold >= 2 * price;
    return gold - price >= reserve;
}

}  // namespace sf
