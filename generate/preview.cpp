#include "generate/preview.h"
