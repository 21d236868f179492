/*
 * Passes a player's tick straight on to the engine's playTick.
 */
#include "output/player.h"

#include "engine/tickDriver.h"

namespace zym::detail {

void playSongTick(Player* player) {
    playTick(player);
}

}  // namespace zym::detail
