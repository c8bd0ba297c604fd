#pragma once
// The classic SIM generation of a competence from the payroll tables: the previous month's
// check, the critique, the generators of the files ticked, the analysis of the files written,
// and the record of the competence in COMP_SIM.
//
// The generators are looked up by file code in a table the caller fills; they run in the
// order AP, IR, CR, FP, AF, DS, RA, ER, SR, then BS and PN (always), each only when its file was
// chosen and a generator is registered for it:
//
//   sim::TabelaGeradoresSIM geradores;
//   geradores.registrar(QStringLiteral("AP"), [](const sim::ContextoGeracao& c, const sim::ParametrosGeracao& p,
//                                                const QString& caminho) { ... write caminho ... });

#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"
#include "sim/AnalisadorSIM.h"
#include "sim/CriticaSIM.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace sim {

struct ParametrosGeracao
{
    QString mes;     // two digits
    QString ano;     // four digits
    QString codmun;  // "Cód. Mun."
    QString versao;  // "Versão .Orc"
    QString dataRef; // year and month of the normal payroll's emission, "yyyymm"
    QDate emissao, emissaoComplementar, emissaoDecimo;
    QList<qint64> vinculos; // the bond types ticked, whole codes
    bool prefeitura = true;
    bool criticas = true;   // "Críticas"
    bool avisar = false;    // "Avisos": stop at the critique's warnings too
    bool somenteResumo = false; // "Gerar Somente Resumo": no check, critique nor file; the summary only
    QString pasta;          // the competence's SIM folder
    // The files chosen, by file code ("AP" ... "SR"), with the names the form gives them. BS and
    // PN are always generated, under their own names.
    QMap<QString, QString> arquivos;
};

struct ContextoGeracao
{
    db::Transaction& tx;         // main database
    FuncaoGeral::SqlEnv env;     // root, message window
    AnalisadorSIM& analisador;   // on the history database; the generators ask it for keys
    ProgressoSIM* progresso = nullptr;
};

// Writes one file of the competence at `caminho`.
using GeradorSIM = std::function<void(const ContextoGeracao&, const ParametrosGeracao&, const QString& caminho)>;

class TabelaGeradoresSIM
{
public:
    // The classic order of the generators.
    static const QStringList& ordem();
    // Registers the generator of a file code of the order (std::invalid_argument otherwise).
    void registrar(const QString& codigo, GeradorSIM gerador);
    const GeradorSIM* gerador(const QString& codigo) const;

private:
    QMap<QString, GeradorSIM> m_geradores;
};

// How a classic run ended.
enum class FimGeracao {
    MesAnterior,  // the previous month's check failed (its message shown)
    FalhaCritica, // the critique failed (its message shown)
    Critica,      // the critique found errors, or warnings with "Avisos": listing printed, no file
    Analise,      // the analysis refused lines: its report printed
    Concluida,    // files written and checked, summary printed, competence recorded
    Resumo,       // "Gerar Somente Resumo": summary printed, competence recorded
};

struct SaidasGeracao
{
    // The critique's listing of the competence's error file.
    std::function<void()> imprimirCriticas;
    // The analyser's error report.
    std::function<void(const QStringList& linhas)> imprimirErros;
    // The summary of the generation, printed once the files passed the analysis (or alone).
    std::function<void()> imprimirResumo;
};

FimGeracao processaSIM(const ContextoGeracao& ctx, const ParametrosGeracao& p, const TabelaGeradoresSIM& geradores,
                       const SaidasGeracao& saidas);

} // namespace sim
