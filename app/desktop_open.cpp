#include "app/desktop_open.h"

#include "app/globals.h"
#include "platform/process.h"
#include "platform/ui.h"

void openWithDesktopOrTell(const std::string& gamePathOrAddress, const PlayerMessage& failure) {
    // An opener slow to fail is told as one that fails at once.
    const auto tell = [failure] {
        if (globalsReady() && ui::isVisible(G().mainWindow, "")) showPlayerMessage(failure);
    };
    if (!proc::openWithDesktop(gamePathOrAddress, tell)) tell();
}
