#pragma once

#include "widgets/Forms.h"

// The hint balloon; six are created at start, empty and hidden until the
// balloon itself is built.
class TCernaBublina : public TForm {
public:
    using TForm::TForm;
};

extern TCernaBublina* BalloonDailyTraining;
extern TCernaBublina* BalloonStudy;
extern TCernaBublina* BalloonKey1;
extern TCernaBublina* BalloonKey2;
extern TCernaBublina* BalloonKey3;
extern TCernaBublina* BalloonFirstTime;
