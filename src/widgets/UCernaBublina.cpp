#include "widgets/UCernaBublina.h"

TCernaBublina* BalloonDailyTraining = nullptr;
TCernaBublina* BalloonStudy = nullptr;
TCernaBublina* BalloonKey1 = nullptr;
TCernaBublina* BalloonKey2 = nullptr;
TCernaBublina* BalloonKey3 = nullptr;
TCernaBublina* BalloonFirstTime = nullptr;
