#include "display/background.h"

void showBackgroundPicture() {}
