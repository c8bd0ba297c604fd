#include "platform/system/OrdenacaoExterna.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// A record: a one-byte key, then the order it was added in, then filler.
QByteArray registro(char chave, int ordem, int tamanho)
{
    QByteArray r(1, chave);
    r += QByteArray::number(ordem).rightJustified(6, '0');
    r += QByteArray(tamanho, 'x');
    return r;
}

struct PorChave
{
    bool operator()(QByteArrayView a, QByteArrayView b) const { return a.front() < b.front(); }
};

// Records given back in the key's order, equal keys in the order they were added, whether they
// fit in memory, fill many runs, runs are read back in several pieces each (records across the
// pieces' ends), or one is longer than the piece a run is read back in; through percorrer and
// asked for one at a time.
TEST(OrdenacaoExterna, StableOrderInMemoryAndAcrossRuns)
{
    struct Caso
    {
        const char* nome;
        qsizetype memoria;
        int grande; // the position of a record of 300 KiB; -1 none
        bool corridas;
        int escala = 1; // the filler's length times this
    };
    for (const Caso& caso : {Caso{"memory", qsizetype(1) << 30, -1, false}, Caso{"runs", 2000, -1, true},
                             Caso{"runs in pieces", 16 * 1024, -1, true, 40}, Caso{"long record", 2000, 137, true}}) {
        for (const bool umAUm : {false, true}) {
            sys::OrdenacaoExterna ordem(PorChave{}, [](const QString& acao, const QString& motivo) {
                throw std::runtime_error((acao + motivo).toStdString());
            }, caso.memoria);
            std::vector<QByteArray> todos;
            for (int i = 0; i < 500; ++i) {
                todos.push_back(
                    registro(char('a' + (i * 7919) % 13), i, i == caso.grande ? 300 * 1024 : i % 23 * caso.escala));
                ordem.acrescentar(todos.back());
            }
            std::stable_sort(todos.begin(), todos.end(), [](const QByteArray& a, const QByteArray& b) { return a[0] < b[0]; });
            std::vector<QByteArray> dados;
            if (umAUm)
                for (QByteArrayView r; ordem.proximo(r);)
                    dados.push_back(r.toByteArray());
            else
                ordem.percorrer([&](QByteArrayView r) { dados.push_back(r.toByteArray()); });
            EXPECT_EQ(dados, todos) << caso.nome << (umAUm ? " one at a time" : "");
            if (caso.corridas)
                EXPECT_GT(ordem.corridas(), 5u) << caso.nome;
            else
                EXPECT_EQ(ordem.corridas(), 0u) << caso.nome;
        }
    }
}

} // namespace
