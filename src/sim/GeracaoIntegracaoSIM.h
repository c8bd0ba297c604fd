#pragma once
// The SIM generation of a competence from the accounting-integration tables: the competence
// must be accounted, the previous month sent; the history of the competence is cleared, the
// work folder <root>/temp/SIM/ emptied and filled by the generators IR, AP, CR, FP and AF, the
// dismissal, pensioner and benefit critiques and files; the integration's error list, when it
// holds rows, is shown and ends the run; otherwise the analyser checks the work files and,
// when they pass, they replace the competence's files in the SIM folder and the competence is
// recorded in COMP_SIM.

#include "sim/GeracaoSIM.h"

class TDmIntegra;

namespace sim {

struct ParametrosIntegracaoSIM
{
    QString ano, mes;
    QString codmun;     // PARAMS_SYSTEM.COD_MUN
    QString versao;     // "Versão .Orc"
    QString pasta;      // the competence's SIM folder
    bool prefeitura = true;
    bool gerarDS = true;     // the DS box
    bool criticas = true;    // "Críticas" (hidden in this flow, as the form leaves it)
    bool avisar = false;     // "Avisos"
    QDate emissao;           // the emission date edit (hidden in this flow: empty)
    QString diaNormal, diaComplementar, diaDecimo;
};

enum class FimIntegracao {
    NaoContabilizada, // "A competência selecionada ainda não está contabilizada."
    MesAnterior,      // the previous month's check failed
    Inconsistencias,  // the error list was shown; nothing copied, nothing recorded
    Analise,          // the analyser refused lines
    Copia,            // a SIM file could not be replaced (its name shown)
    Concluida,        // files copied, competence recorded
};

struct SaidasIntegracao
{
    // The integration's error list under its title.
    std::function<void(TDmIntegra& dm, const QString& titulo)> mostrarErros;
    // The analyser's error report.
    std::function<void(const QStringList& linhas)> imprimirErros;
};

// The competence's SIM files: the nine ".CPF" and the two ".RPP" names.
QStringList arquivosCompetenciaSIM(const QString& ano, const QString& mes);

// Replaces the competence's SIM files in `pasta` with the files of `trabalho`: the competence's
// files there are removed first, then every work file is copied. False with the name of the
// file that could not be removed or copied in `falha`.
bool substituirArquivosSIM(const QString& trabalho, const QString& pasta, const QString& ano, const QString& mes,
                           QString* falha);

FimIntegracao processaSIMIntegracao(const ContextoGeracao& ctx, TDmIntegra& dm, const ParametrosIntegracaoSIM& p,
                                    const SaidasIntegracao& saidas);

} // namespace sim
