#pragma once
// The SAGRES-PI/PE remittance of one competence and managing unit: the unit and folder of the
// state, the gate, the checks of the registers (every finding a row of the error list) and the
// ten writers with the history tables, run by the shared court-export run
// (data/ExportacaoTribunal.h). Every read is set-based and every value a bound parameter.

#include "courts/UfuncGerarSagresPI.h"
#include "data/ExportacaoTribunal.h"
#include "data/FuncaoGeralLookups.h"

#include <QDate>
#include <QString>

namespace courts::sagrespi {

struct Parametros
{
    QString uf;      // the state in use
    QString unidade; // CdUGSagres
    QString ano;     // "2024"
    QString mes;     // "05"
    QString raiz;    // installation root (CaminhoAPP)

    Variante variante() const { return varianteDe(uf); }
    QDate primeiroDia() const;
    QDate ultimoDia() const;
    // The prefix of every file: folder + unit + month + year.
    QString prefixo() const;
    QString pasta() const;
};

// The managing unit of the state: for "PI" the unit of TCE_PI_CODIGO_UGESTORA named by
// PARAMS_SYSTEM.ID_UGESTORA_PRINCIPAL (the unit without an administrative unit when that is
// null), its code and description; for any other state PARAMS_SYSTEM.COD_UG_SAGRES.
struct Unidade
{
    QString codigo;
    QString descricao;
};
Unidade unidadeGestora(const FuncaoGeral::DbCtx& c, const QString& uf);

// The output folder: root + "SagrePE/" + unit for "PE", root + "SagrePI/" + unit otherwise.
QString pastaSagres(const QString& raiz, const QString& uf, const QString& unidade);

// The checks, in their order (ValidaProventos only for "PE").
std::vector<std::function<void(data::ErrosExportacao&, data::AndamentoExportacao&)>>
verificacoes(const FuncaoGeral::DbCtx& c, const Parametros& p);

// The writers, in their order (the events file only for "PE").
std::vector<data::EscritorExportacao> escritores(const FuncaoGeral::DbCtx& c, const Parametros& p);

// The whole export for the run: gate "Esta folha não está fechada.", folder, checks, writers,
// "Operação Completada com Sucesso.....".
data::ExportacaoTribunal exportacao(const FuncaoGeral::DbCtx& c, const Parametros& p,
                                    std::function<void(const data::ErrosExportacao&)> mostrarErros);

inline const QString kSucesso = QStringLiteral("Operação Completada com Sucesso.....");
inline const QString kNaoFechada = QStringLiteral("Esta folha não está fechada.");

} // namespace courts::sagrespi
