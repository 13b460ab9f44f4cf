#pragma once

#include "common/message.h"

#include <QList>

// A presenter for tests: records every message and answers from a script
// (the message's default button when the script runs out).
class ScriptedPresenter : public zev::Presenter {
public:
    QList<zev::Message> shown;
    QList<zev::Button> answers;

    zev::Button show(const zev::Message &m) override
    {
        shown << m;
        return answers.isEmpty() ? m.defaultButton : answers.takeFirst();
    }
    QStringList captions() const
    {
        QStringList c;
        for (const auto &m : shown)
            c << m.caption;
        return c;
    }
    void clear()
    {
        shown.clear();
        answers.clear();
    }
};
