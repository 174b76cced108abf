#include "generate/html_export.h"
