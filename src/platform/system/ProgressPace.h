#pragma once
// How often a walk over the lines of a file tells its display where it is. The progress displays
// let pending window messages through at each update, so a display told of every line of a file
// of millions of lines would hold the walk for minutes: it is told of the first step, of every
// step a thousandth of the total or more past the last one told, and of the last step, and ends
// where the walk ended.
//
//   sys::ProgressPace pace(total);
//   const auto show = [&](qint64 n) { progresso->posicao(int(n), int(total)); ... };
//   for (textfile::Line l; leitor.next(l);) {
//       pace.step(l.number, show);
//       ...
//   }
//   pace.finish(show); // a walk that ended before the total counted shows its last step too

#include <QtGlobal>

#include <algorithm>

namespace sys {

class ProgressPace
{
public:
    // The most updates a walk gives its display, besides its first and last steps.
    static constexpr qint64 kUpdates = 1000;

    explicit ProgressPace(qint64 total)
        : m_total(total), m_interval(std::max<qint64>(1, (total + kUpdates - 1) / kUpdates))
    {
    }

    // Step `current` of the walk reached: `show(current)` when it is due.
    template <class Show>
    void step(qint64 current, Show&& show)
    {
        if (m_shown >= 0 && current != m_total && current - m_shown < m_interval) {
            m_pending = current;
            return;
        }
        m_shown = current;
        m_pending = -1;
        show(current);
    }

    // The walk ended: `show` of its last step when that step was not shown.
    template <class Show>
    void finish(Show&& show)
    {
        if (m_pending < 0)
            return;
        m_shown = m_pending;
        m_pending = -1;
        show(m_shown);
    }

private:
    qint64 m_total;
    qint64 m_interval;
    qint64 m_shown = -1;   // the last step shown; -1: none yet
    qint64 m_pending = -1; // a step reached after it, not shown; -1: none
};

} // namespace sys
