/*
 * Plays a sound file in the background. A missing file is skipped, and each play gets its own
 * QSoundEffect, owned by the player, that deletes itself once it stops playing.
 */
#include "LWSnipeManager/ui/SoundEffectPlayer.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace LWSnipeManager {

void SoundEffectPlayer::play(const QString& path) {
    if (!QFileInfo::exists(path))
        return;
    auto* effect = new QSoundEffect(this);
    connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        if (!effect->isPlaying())
            effect->deleteLater();
    });
    effect->setSource(QUrl::fromLocalFile(path));
    effect->play();
}

} // namespace LWSnipeManager
