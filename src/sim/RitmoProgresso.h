#pragma once
// How often a walk over the lines of a file tells its display where it is. The displays of the
// SIM forms let pending window messages through at each update, so a display told of every
// line of a file of millions of lines would hold the walk for minutes: it is told of the first
// step, of every step a thousandth of the total or more past the last one told, and of the last
// step, and ends where the walk ended.
//
//   RitmoProgresso ritmo(total);
//   const auto mostrar = [&](qint64 n) { progresso->posicao(int(n), int(total)); ... };
//   for (textfile::Line l; leitor.next(l);) {
//       ritmo.passo(l.number, mostrar);
//       ...
//   }
//   ritmo.fim(mostrar); // a walk that ended before the total counted shows its last step too

#include <QtGlobal>

#include <algorithm>

namespace sim {

class RitmoProgresso
{
public:
    // The most updates a walk gives its display, besides its first and last steps.
    static constexpr qint64 kAtualizacoes = 1000;

    explicit RitmoProgresso(qint64 total)
        : m_total(total), m_intervalo(std::max<qint64>(1, (total + kAtualizacoes - 1) / kAtualizacoes))
    {
    }

    // Step `atual` of the walk reached: `mostrar(atual)` when it is due.
    template <class Mostrar>
    void passo(qint64 atual, Mostrar&& mostrar)
    {
        if (m_mostrado >= 0 && atual != m_total && atual - m_mostrado < m_intervalo) {
            m_pendente = atual;
            return;
        }
        m_mostrado = atual;
        m_pendente = -1;
        mostrar(atual);
    }

    // The walk ended: `mostrar` of its last step when that step was not shown.
    template <class Mostrar>
    void fim(Mostrar&& mostrar)
    {
        if (m_pendente < 0)
            return;
        m_mostrado = m_pendente;
        m_pendente = -1;
        mostrar(m_mostrado);
    }

private:
    qint64 m_total;
    qint64 m_intervalo;
    qint64 m_mostrado = -1; // the last step shown; -1: none yet
    qint64 m_pendente = -1; // a step reached after it, not shown; -1: none
};

} // namespace sim
