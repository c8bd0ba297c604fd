#pragma once

#include "platform/system/BlocosTemporarios.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstring>

namespace sys {

// Records of bytes kept in a temporary file one after another, each after its length (four
// bytes), read back from a stretch of the file one at a time, in pieces of `pedaco` bytes (64
// KiB unless said; more for a longer record).
class LeitorDeRegistros
{
public:
    static constexpr qint64 kPedacoPadrao = qint64(1) << 16;

    LeitorDeRegistros(qint64 inicio, qint64 fim, qint64 pedaco = kPedacoPadrao)
        : m_proximo(inicio), m_fim(fim), m_tamanhoPedaco(std::max<qint64>(pedaco, 1))
    {
    }

    // Makes the current record whole in the piece; false at the stretch's end.
    bool carregar(BlocosTemporarios& blocos, const BlocosTemporarios::Falha& falha)
    {
        const qint64 kPedaco = m_tamanhoPedaco;
        for (;;) {
            const qsizetype resta = m_pedaco.size() - m_pos;
            quint32 n = 0;
            if (resta >= qsizetype(sizeof n)) {
                std::memcpy(&n, m_pedaco.constData() + m_pos, sizeof n);
                if (resta - qsizetype(sizeof n) >= qsizetype(n))
                    return true;
            }
            if (m_proximo == m_fim) {
                if (resta == 0)
                    return false;
                falha(QStringLiteral("ler"), QStringLiteral("registro incompleto"));
                return false;
            }
            m_pedaco.remove(0, m_pos);
            m_pos = 0;
            const qint64 ler = std::min(std::max(kPedaco, qint64(sizeof n) + n - resta), m_fim - m_proximo);
            m_pedaco.append(blocos.ler({m_proximo, qint32(ler)}));
            m_proximo += ler;
        }
    }
    // The current record (after carregar gave true); valid until the next call.
    QByteArrayView atual() const
    {
        quint32 n = 0;
        std::memcpy(&n, m_pedaco.constData() + m_pos, sizeof n);
        return QByteArrayView(m_pedaco.constData() + m_pos + qsizetype(sizeof n), qsizetype(n));
    }
    // Moves past the current record to the next; false at the stretch's end.
    bool avancar(BlocosTemporarios& blocos, const BlocosTemporarios::Falha& falha)
    {
        quint32 n = 0;
        std::memcpy(&n, m_pedaco.constData() + m_pos, sizeof n);
        m_pos += qsizetype(sizeof n) + qsizetype(n);
        return carregar(blocos, falha);
    }

private:
    qint64 m_proximo = 0, m_fim = 0; // the file's next byte to read; the stretch's end
    qint64 m_tamanhoPedaco = kPedacoPadrao;
    QByteArray m_pedaco;
    qsizetype m_pos = 0;
};

// Records of bytes written one after another to a temporary file, so that a long run holds
// none of them, and given back in the order they were written, as many times as asked.
// `falha` as for BlocosTemporarios: it must throw the caller's own error.
class SequenciaTemporaria
{
public:
    explicit SequenciaTemporaria(const BlocosTemporarios::Falha& falha) : m_falha(falha), m_blocos(falha) {}

    void acrescentar(QByteArrayView r)
    {
        const quint32 n = quint32(r.size());
        m_blocos.gravar(reinterpret_cast<const char*>(&n), qint64(sizeof n));
        if (n > 0)
            m_blocos.gravar(r.data(), n);
        m_fim += qint64(sizeof n) + n;
        ++m_quantos;
    }
    // The number of records written.
    int quantos() const { return m_quantos; }

    // Gives the records back one at a time, in order.
    class Cursor
    {
    public:
        explicit Cursor(SequenciaTemporaria& s) : m_s(s), m_leitor(0, s.m_fim) {}
        // The next record in `r` (valid until the next call); false after the last.
        bool proximo(QByteArrayView& r)
        {
            if (m_acabou)
                return false;
            const bool ha = m_inicio ? m_leitor.carregar(m_s.m_blocos, m_s.m_falha)
                                     : m_leitor.avancar(m_s.m_blocos, m_s.m_falha);
            m_inicio = false;
            m_acabou = !ha;
            if (ha)
                r = m_leitor.atual();
            return ha;
        }

    private:
        SequenciaTemporaria& m_s;
        LeitorDeRegistros m_leitor;
        bool m_inicio = true, m_acabou = false;
    };

    template <class Fn>
    void percorrer(Fn&& registro)
    {
        Cursor c(*this);
        for (QByteArrayView r; c.proximo(r);)
            registro(r);
    }

private:
    BlocosTemporarios::Falha m_falha;
    BlocosTemporarios m_blocos;
    qint64 m_fim = 0;
    int m_quantos = 0;
};

} // namespace sys
