#pragma once
// The manager of the endless stage, on the scene object "Level1Manager". Tiles are cloned
// ahead of the ring from three templates in turn (1, 2, 0, ...), one old tile removed for
// every three made; cubes score points and coins, and once the count passes the target the
// finish ring is cloned ten units ahead of the ring. No tutorial, score text, loss or
// unlocking here.
#include "runner/LevelManagerBase.h"

class Level1Manager : public LevelManagerBase {
public:
    void AddScore();
    void OnWinning();
    engine::Task Co_OnWinning() override;

    static Level1Manager* find(engine::Engine& e);

    static void describe(engine::TypeBuilder<Level1Manager>& b);
};
