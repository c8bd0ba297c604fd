#pragma once
// The critique of a competence's registers before its SIM files are generated: nine file
// critiques, each appending its block of findings to the competence's error file (ErrosSIM.h).
//
// The driver (ProcessaCriticasSIM) is what the generation run and the inconsistency report call.
// The accounting-integration path runs the dismissal, pensioner and benefit critiques itself on
// an error file it opened (CriticaSIM::Critica_DS and its neighbours, with `integracao` "S").
//
// Each critique reads its units and what its rules need in a few set-based statements (values
// bound) and streams its findings to the file; nothing is written to the database.

#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"
#include "sim/ErrosSIM.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace sim {

namespace detail {
struct DadosMes;
class PrevidenciaReunida;
}

// Where a critique shows its progress: the status text ("Status: Analisando dados do Arquivo
// AP202405.CPF     Funcionario 3 de 120") and the gauge. The form's implementation lets
// pending window messages through.
class ProgressoSIM
{
public:
    virtual ~ProgressoSIM() = default;
    virtual void status(const QString& texto) = 0;
    virtual void posicao(int atual, int maximo) = 0;
};

// The competence and the form's basic data.
struct ParametrosCritica
{
    QString mes;            // two digits
    QString ano;            // four digits
    QString versao;         // the budget version (six characters expected)
    QString codmun;         // the municipality code (three characters expected)
    QList<int> vinculos;    // the bond types chosen
    bool avisar = false;    // "Avisos"
    bool prefeitura = true; // "Prefeitura" (handed on; no rule reads it)
};

// Which critiques the driver runs: the form's file boxes, or all of them for the report.
struct ArquivosCritica
{
    bool ap = false; // "Agentes Públicos Municipais": AP, PN and BS
    bool cr = false;
    bool ir = false;
    bool af = false; // "Agentes Públicos da Folha"
    bool ds = false;
    bool er = false;
    bool sr = false;

    static ArquivosCritica todos() { return {true, true, true, true, true, true, true}; }
};

// What a run of the driver leaves: a finding that blocks the generation (`erro`), a warning
// raised by the run (`aviso`), or a run that failed and must not be read as "no findings".
struct ResultadoCriticas
{
    bool erro = false;
    bool aviso = false;
    bool falhou = false;
};

// Where the critiques run.
struct ContextoCritica
{
    db::Transaction& tx;
    FuncaoGeral::SqlEnv env;     // failed-statement file and message window (env.mensagens)
    QString raiz;                // installation root: the error file goes under raiz/bin
    ProgressoSIM* progresso = nullptr;
    std::function<QDate()> hoje = {}; // the year test's clock (today when empty)
};

// The findings of the dismissal, pensioner and benefit critiques that also go to the
// integration's error list: the bond's registration, the person's name and the text.
using ErroIntegracao = std::function<void(const QString& matricula, const QString& nome, const QString& texto)>;

class CriticaSIM
{
public:
    // `aviso` is the run's warning flag: critiques only ever raise it.
    CriticaSIM(const ContextoCritica& ctx, ErrosSIM& arquivo, const ParametrosCritica& p, bool& aviso);

    // Each appends its block; the first seven return `critica` raised when they wrote a finding
    // that raises the result (AP only whether it did), ER and SR return `critica` unchanged.
    bool Critica_AGPM(const QString& nomeArquivo);
    bool Critica_CR(const QString& nomeArquivo, bool critica);
    bool Critica_IR(const QString& nomeArquivo, bool critica);
    bool Critica_AF(const QString& nomeArquivo, bool critica);
    bool Critica_ER(const QString& nomeArquivo, bool critica);
    bool Critica_SR(const QString& nomeArquivo, bool critica);
    // With `integracao` "S" every finding also goes to `erroIntegracao`. An empty bond-type list
    // drops the bond-type condition.
    bool Critica_DS(const QString& nomeArquivo, const QString& integracao, bool critica,
                    const ErroIntegracao& erroIntegracao = {});
    bool Critica_PN(const QString& nomeArquivo, const QString& integracao, const ErroIntegracao& erroIntegracao = {});
    bool Critica_BS(const QString& nomeArquivo, const QString& integracao, const ErroIntegracao& erroIntegracao = {});
    // No critique exists for the payroll file: writes nothing, returns false.
    bool Critica_FP(const QString& nomeArquivo) { Q_UNUSED(nomeArquivo); return false; }

private:
    void progresso(const QString& nomeArquivo, int atual, int total, const QString& unidade = QStringLiteral("Funcionário"));
    QString condicaoVinculos(const QString& coluna, FuncaoGeral::SqlParams& params) const;
    int contar(const QString& sql, const FuncaoGeral::SqlParams& params);
    bool criticaPrevidencia(const QString& nomeArquivo, const QString& integracao, const ErroIntegracao& erroIntegracao,
                            bool beneficios);

    // The month's pay rows and bonds, read once for the critiques that need them.
    const detail::DadosMes& dadosMes();

    ContextoCritica m_ctx;
    std::shared_ptr<detail::DadosMes> m_mes;
    std::shared_ptr<detail::PrevidenciaReunida> m_previdencia; // gathered by Critica_AGPM
    ErrosSIM& m_arquivo;
    ParametrosCritica m_p;
    bool& m_aviso;
};

// The driver: refuses an empty bond-type list ("Selecione pelo menos um tipo de vínculo.", nothing
// touched), else replaces the competence's error file with the blocks of the critiques chosen,
// in the order AP, CR, IR, AF, DS, ER, SR, PN, BS. A failure shows "Erro na análise dos arquivos
// contate o Programador" and gives `falhou` with no error file left.
ResultadoCriticas ProcessaCriticasSIM(const ContextoCritica& ctx, const ParametrosCritica& p,
                                      const ArquivosCritica& arquivos);

// The lines of the eight critique lists in the order AP, IR, AF, FP, SR, CR, ER, DS, appended to
// `stCrit`.
void GeraCriticas(QStringList& stCrit, const QStringList& stCritAgpm, const QStringList& stCritIR,
                  const QStringList& stCritCR, const QStringList& stCritAF, const QStringList& stCritFP,
                  const QStringList& stCritER, const QStringList& stCritSR, const QStringList& stCritDs);

// The date rule of the public-agent critique: the text "yyyyMMdd" of the date (a null date is
// 30/12/1899); fails when it is not 8 long or when, compared as text after a leading "000"
// is read as "200", it is below `piso`.
bool dataValidaSIM(const QDate& data, const QString& piso, QString* texto = nullptr);
QString textoDataSIM(const QDate& data);

// True when `ano`, compared as text, lies between the year a hundred years before `hoje` and
// the year of `hoje`, both included.
bool ValidaAno(const QString& ano, const QDate& hoje = QDate::currentDate());

} // namespace sim
