#pragma once

#include "platform/system/BlocosTemporarios.h"
#include "platform/system/RegistrosTemporarios.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace sys {

// Records of bytes put in the order of a comparison, holding a bounded part of them in memory: they
// are gathered up to `memoria` bytes, each such run sorted and written to a temporary file, and
// the runs merged as the records are given back. Records that compare equal come back in the order
// they were added (the sort is stable). When every record fits in memory nothing is written.
//
// `Menor(QByteArrayView a, QByteArrayView b)` is true when a goes before b. `falha` as for
// BlocosTemporarios: it must throw the caller's own error.
template <class Menor>
class OrdenacaoExterna
{
public:
    OrdenacaoExterna(Menor menor, BlocosTemporarios::Falha falha, qsizetype memoria = qsizetype(8) << 20)
        : m_menor(std::move(menor))
        , m_falha(falha)
        , m_blocos(std::move(falha))
        , m_memoria(memoria)
    {
    }

    void acrescentar(QByteArrayView registro)
    {
        if (!m_inicios.empty() && m_dados.size() + registro.size() + qsizetype(sizeof(quint32)) > m_memoria)
            gravarCorrida();
        if (m_dados.capacity() == 0)
            m_dados.reserve(m_memoria);
        const quint32 n = quint32(registro.size());
        const qsizetype inicio = m_dados.size();
        m_inicios.push_back(inicio);
        m_dados.resize(inicio + qsizetype(sizeof n) + registro.size());
        char* d = m_dados.data() + inicio;
        std::memcpy(d, &n, sizeof n);
        if (!registro.isEmpty())
            std::memcpy(d + sizeof n, registro.data(), std::size_t(registro.size()));
    }

    // Gives every record added, in order; once.
    template <class Fn>
    void percorrer(Fn&& registro)
    {
        for (QByteArrayView r; proximo(r);)
            registro(r);
    }

    // The records added, one at a time and in order, as percorrer gives them: the next in
    // `registro` (valid until the next call), false after the last; records added after that
    // are sorted anew.
    bool proximo(QByteArrayView& registro)
    {
        if (!m_lendo) {
            m_lendo = true;
            if (m_corridas.empty()) {
                ordenar();
            } else {
                if (!m_inicios.empty())
                    gravarCorrida();
                m_dados = QByteArray();
                m_inicios = std::vector<qsizetype>();
                // The runs' readers share the sort's memory (however many runs there are, within
                // 4 KiB a run): more runs, smaller pieces.
                const qint64 pedaco = std::clamp<qint64>(qint64(m_memoria) / qint64(m_corridas.size()),
                                                         qint64(4) << 10, Leitor::kPedacoPadrao);
                m_leitores.reserve(m_corridas.size());
                for (const auto& [inicio, fim] : m_corridas)
                    m_leitores.emplace_back(inicio, fim, pedaco);
                for (std::size_t i = 0; i < m_leitores.size(); ++i)
                    if (m_leitores[i].carregar(m_blocos, m_falha))
                        m_monte.push_back(i);
                std::make_heap(m_monte.begin(), m_monte.end(), Depois{m_leitores, m_menor});
            }
        }
        if (m_corridas.empty()) {
            if (m_dado < m_inicios.size()) {
                registro = em(m_dados, m_inicios[m_dado++]);
                return true;
            }
            m_inicios.clear();
            m_dados.clear();
            m_dado = 0;
            m_lendo = false;
            return false;
        }
        const Depois depois{m_leitores, m_menor};
        // The run whose record was given last moves on only now: that record stayed valid.
        if (m_dado != 0) {
            m_dado = 0;
            if (m_leitores[m_monte.back()].avancar(m_blocos, m_falha))
                std::push_heap(m_monte.begin(), m_monte.end(), depois);
            else
                m_monte.pop_back();
        }
        if (m_monte.empty()) {
            m_corridas.clear();
            m_leitores.clear();
            m_lendo = false;
            return false;
        }
        std::pop_heap(m_monte.begin(), m_monte.end(), depois);
        registro = m_leitores[m_monte.back()].atual();
        m_dado = 1;
        return true;
    }

    // The number of runs written to the file.
    std::size_t corridas() const { return m_escritas; }

private:
    static QByteArrayView em(const QByteArray& dados, qsizetype i)
    {
        quint32 n = 0;
        std::memcpy(&n, dados.constData() + i, sizeof n);
        return QByteArrayView(dados.constData() + i + qsizetype(sizeof n), qsizetype(n));
    }

    void ordenar()
    {
        std::stable_sort(m_inicios.begin(), m_inicios.end(),
                         [this](qsizetype x, qsizetype y) { return m_menor(em(m_dados, x), em(m_dados, y)); });
    }

    void gravarCorrida()
    {
        ordenar();
        qint64 inicio = -1, fim = 0;
        for (const qsizetype i : m_inicios) {
            quint32 n = 0;
            std::memcpy(&n, m_dados.constData() + i, sizeof n);
            const BlocosTemporarios::Lugar l = m_blocos.gravar(m_dados.constData() + i, qint64(sizeof n) + n);
            if (inicio < 0)
                inicio = l.inicio;
            fim = l.inicio + l.tamanho;
        }
        m_corridas.emplace_back(inicio, fim);
        ++m_escritas;
        m_inicios.clear();
        m_dados.resize(0); // keeps its room for the next run
    }

    // One run read back in pieces (their share of the sort's memory, 64 KiB at most; more for a
    // longer record); the current record is whole in the piece.
    using Leitor = LeitorDeRegistros;

    // The runs by their current record, the first run first among equal records.
    struct Depois
    {
        std::vector<Leitor>& leitores;
        Menor& menor;
        bool operator()(std::size_t x, std::size_t y) const
        {
            const QByteArrayView a = leitores[x].atual(), b = leitores[y].atual();
            if (menor(b, a))
                return true;
            return !menor(a, b) && y < x;
        }
    };

    Menor m_menor;
    BlocosTemporarios::Falha m_falha;
    BlocosTemporarios m_blocos;
    qsizetype m_memoria;
    QByteArray m_dados;                 // the records in memory, each after its length
    std::vector<qsizetype> m_inicios;   // where each one starts in m_dados
    std::vector<std::pair<qint64, qint64>> m_corridas; // the runs written: start and end in the file
    std::size_t m_escritas = 0;
    bool m_lendo = false;               // the records are being given back
    std::size_t m_dado = 0;             // in memory: the next record to give; merging: 1 when the
                                        // top run's record was given and the run has not moved on
    std::vector<Leitor> m_leitores;     // merging: the runs
    std::vector<std::size_t> m_monte;   // merging: the runs not yet ended, as a heap
};

} // namespace sys
