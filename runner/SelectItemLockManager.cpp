#include "runner/SelectItemLockManager.h"
