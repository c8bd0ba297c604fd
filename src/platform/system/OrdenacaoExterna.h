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
        if (m_corridas.empty()) {
            ordenar();
            for (const qsizetype i : m_inicios)
                registro(em(m_dados, i));
            m_inicios.clear();
            m_dados.clear();
            return;
        }
        if (!m_inicios.empty())
            gravarCorrida();
        m_dados = QByteArray();
        m_inicios = std::vector<qsizetype>();
        // The runs' readers share the sort's memory (however many runs there are, within
        // 4 KiB a run): more runs, smaller pieces.
        const qint64 pedaco = std::clamp<qint64>(qint64(m_memoria) / qint64(m_corridas.size()), qint64(4) << 10,
                                                 Leitor::kPedacoPadrao);
        std::vector<Leitor> leitores;
        leitores.reserve(m_corridas.size());
        for (const auto& [inicio, fim] : m_corridas)
            leitores.emplace_back(inicio, fim, pedaco);
        // The runs by their current record, the first run first among equal records.
        auto depois = [&](std::size_t x, std::size_t y) {
            const QByteArrayView a = leitores[x].atual(), b = leitores[y].atual();
            if (m_menor(b, a))
                return true;
            return !m_menor(a, b) && y < x;
        };
        std::vector<std::size_t> monte;
        for (std::size_t i = 0; i < leitores.size(); ++i)
            if (leitores[i].carregar(m_blocos, m_falha))
                monte.push_back(i);
        std::make_heap(monte.begin(), monte.end(), depois);
        while (!monte.empty()) {
            std::pop_heap(monte.begin(), monte.end(), depois);
            Leitor& l = leitores[monte.back()];
            registro(l.atual());
            if (l.avancar(m_blocos, m_falha))
                std::push_heap(monte.begin(), monte.end(), depois);
            else
                monte.pop_back();
        }
        m_corridas.clear();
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

    // One run read back in pieces of 64 KiB (more for a longer record); the current record is whole
    // in the piece.
    using Leitor = LeitorDeRegistros;

    Menor m_menor;
    BlocosTemporarios::Falha m_falha;
    BlocosTemporarios m_blocos;
    qsizetype m_memoria;
    QByteArray m_dados;                 // the records in memory, each after its length
    std::vector<qsizetype> m_inicios;   // where each one starts in m_dados
    std::vector<std::pair<qint64, qint64>> m_corridas; // the runs written: start and end in the file
    std::size_t m_escritas = 0;
};

} // namespace sys
