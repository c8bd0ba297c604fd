#pragma once

// Progress and cancel of a long report run: the layout reports the rows it has read,
// the outputs the pages they have drawn. `step` returns false to stop the run.

#include <QString>
#include <functional>
#include <stdexcept>

namespace report {

struct Progress
{
    // done of total (total 0 when not known yet); false stops the run.
    std::function<bool(int done, int total)> step;

    bool go(int done, int total) const { return !step || step(done, total); }
};

// Thrown by layout() when its progress asks to stop.
class Cancelled : public std::runtime_error
{
public:
    Cancelled() : std::runtime_error("report run cancelled") {}
};

inline const QString& cancelledText()
{
    static const QString text = QStringLiteral("Geração do relatório cancelada.");
    return text;
}

} // namespace report
