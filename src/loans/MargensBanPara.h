#pragma once
// The Banco do Pará margin files of the working competence, in the folder the operator chose:
// servidores.txt (the active bonds present in the competence's normal payroll) and margem.txt
// (per bond its gross pay, deductions, net pay times the margin percentage, consignments and the
// free margin), both from the margin view, written together or not at all; before them the
// check of the bonds' data, whose findings stop the run and go to the error report.

#include "data/ExportacaoTribunal.h"
#include "platform/system/Currency.h"
#include "platform/textfile/Writer.h"

#include <QDate>

#include <functional>

namespace loans {

inline const QString kTituloCriticasMargens = QStringLiteral("Relatório de Críticas dos dados para consignações. ");

// ValidaServidore: the bonds of the competence's pay rows and the active ones, by name and
// registration; a sex other than "M" or "F" (or "_") adds a finding. `erros` is emptied first.
// True when nothing was found.
bool validaServidores(db::Transaction& tx, const QString& ano, const QString& mes, data::ErrosExportacao& erros,
                      const std::function<void(qint64, qint64)>& progresso = {});

// One bond of margem.txt and of the margin report.
struct MargemBanPara
{
    QString cpf, matricula, nome, vinculoNome, orgaoNome, numOrgao, vinculo, orgao;
    sys::Currency bruto, descto, liquido, consignacoes, margem;
    // MARGEM - CONSIGNACOES, never below zero.
    sys::Currency margemLiquida() const;
};

struct ServidorBanPara
{
    QString matricula, vinculo, nome, orgao, numOrgao, cpf, regime, vinculoNome;
    QDate nascimento;
};

QString linhaServidorBanPara(const ServidorBanPara& s, bool numerado);
// `percentual` x 100, truncated, in positions 92-95 ("3000" for 30 %).
QString linhaMargemBanPara(const MargemBanPara& m, sys::Currency percentual, bool numerado);

struct ResultadoBanPara
{
    qint64 servidores = 0;
    std::vector<MargemBanPara> margens; // the report's rows, in organ and name order
};

// Writes both files into `pasta` (created when missing). An empty folder name raises
// RecusaMargens; textfile::Error for the files.
ResultadoBanPara gerarMargensBanPara(db::Transaction& tx, const QString& competencia, sys::Currency percentual,
                                     const QString& pasta, const textfile::Output::Rename& renomear = {});

// GerarMargensGEMP, the older GENP margin export: the same check of the bonds' data (false, with
// `erros` filled and no file, when it finds anything), then Servidores.csv (the personal data of
// the active bonds present in the margin view's normal payroll) in the folder of `caminho` and
// the file `caminho` itself (per bond its gross, net and deduction sums, the margin = net x
// percentage / 100 and the view's columns, amounts also in words), both through the CSV export.
bool gerarMargensGemp(db::Transaction& tx, const QString& competencia, sys::Currency percentual, const QString& caminho,
                      data::ErrosExportacao& erros, data::MessageSink& mensagens);

} // namespace loans
