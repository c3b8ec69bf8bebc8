/*
 * Reads each wav from the resources at its first use and keeps the bytes for later calls; a
 * missing resource becomes an empty string, still passed to playWav.
 */
#include "play/sound_effects.h"

#include "platform/resources.h"
#include "platform/sound.h"

void playStepSound() {
    static const std::string wav = res::bytes("sounds/step.wav").value_or(std::string());
    sound::playWav(wav);
}

void playClickCellSound() {
    static const std::string wav = res::bytes("sounds/click_cell.wav").value_or(std::string());
    sound::playWav(wav);
}

void playClickPieceSound() {
    static const std::string wav = res::bytes("sounds/click_piece.wav").value_or(std::string());
    sound::playWav(wav);
}
