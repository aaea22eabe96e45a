#include "widgets/ApplicationInfo.h"

TApplication Application;
