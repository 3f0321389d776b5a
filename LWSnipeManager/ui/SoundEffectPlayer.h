#pragma once

#include "LWSnipeManager/mMain.h"

#include <QObject>

namespace LWSnipeManager {

// Plays the program's sounds through Qt Multimedia, each in the background.
class SoundEffectPlayer final : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    using QObject::QObject;
    void play(const QString& path) override;
};

} // namespace LWSnipeManager
