#include "generate/game_pages.h"
