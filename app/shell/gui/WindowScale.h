// The scale the program's windows are drawn at: the handheld's 240 x 320 screen enlarged to suit the
// desktop's screen, as Qt's QT_SCALE_FACTOR enlarges everything (text, pictures, metrics) alike.
#pragma once

// Sets QT_SCALE_FACTOR for this process (and the help viewer it starts) before the Qt application is
// made, unless it is set already or the platform has no real screen (offscreen, minimal): to the scale
// remembered in the registry, or, on the first start, to the scale ChooseWindowScale gives for the available
// height of the primary screen, which is then remembered. Finding the screen makes and drops a Qt application
// of its own, so call this before the program's QApplication exists. Returns the scale in effect (1 when none
// was set).
double ApplyWindowScale(int argc, char** argv);
