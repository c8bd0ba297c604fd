#pragma once

// A small register (events, organs, sectors, bond types...) read once by a summary's lines,
// found by its integer code.

#include "data/reports/EntidadeRelatorio.h"
#include "reports/summaries/ResumoFolha.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

namespace summaries {

// A register row: its key as the database orders it, the columns the lines print and, when
// asked for, the same columns as read (for the database's order).
struct RegistroLido
{
    db::Value codigo;
    std::vector<report::Value> colunas;
    std::vector<db::Value> lidas;
};

struct TabelaRegistros
{
    QHash<std::int64_t, int> porCodigo;
    std::vector<RegistroLido> linhas;

    int indice(const db::Value& codigo) const { return codigo.isNull() ? -1 : porCodigo.value(codigo.toInt(), -1); }
};

// Reads `sql` (its first column the integer code), counting the statement in `comandos`.
inline TabelaRegistros lerTabelaRegistros(db::Transaction& tx, const QString& sql, int* comandos,
                                          bool guardarLidas = false)
{
    db::Query q = executarContando(tx, sql, {}, comandos);
    TabelaRegistros t;
    while (q.next()) {
        RegistroLido r{q.value(0), {}, {}};
        for (int i = 1; i < int(q.columns().size()); ++i) {
            r.colunas.push_back(data::valorRelatorio(q.value(i)));
            if (guardarLidas)
                r.lidas.push_back(q.value(i));
        }
        t.porCodigo.insert(r.codigo.toInt(), int(t.linhas.size()));
        t.linhas.push_back(std::move(r));
    }
    return t;
}

} // namespace summaries
