#pragma once
// The integrity test of SIM files already written: the AP, IR, CR, AF and FP files of a
// competence checked line by line against their layouts, the AF lines against the CR and FP
// lines, and the AF item values against the FP totals. Findings are kept one per file type and
// code, with the numbers of the lines ("/3/8"), in ERROS_SIM_ITENS.
//
//   sim::TesteSIM teste(tx, env, progresso);
//   const sim::ResultadoTesteSIM r = teste.executar(pasta, ano, mes);

#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"
#include "sim/CriticaSIM.h"
#include "sim/LinhaSIM.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace sim {

// The field check of a piece of a line: kind "C" a quoted text of exactly `largura` characters
// (the first double quote after the piece's first character stands at largura + 2; the opening
// quote itself is not looked at), kind "N" a number of exactly `largura` digits or points
// (followed by its comma when the piece is longer); a shorter "N" piece and any other kind pass.
bool verificacampo(int largura, const QString& tipo, const QString& pedaco);

// "." replaced by ",".
QString substitui_ponto(const QString& texto);

// A value text of a SIM file in ten-thousandths: points read as the decimal comma, at most one
// of them; blanks around it and a sign allowed. Empty when it is no number.
std::optional<__int128> valorSIM(const QString& texto, int casas = 12);
// `valor` (in units of 10^-casas) rounded half to even to ten-thousandths.
qint64 arredondarDezMilesimos(__int128 valor, int casas = 12);

// A value that cannot be read stops the run.
class ErroConversaoSIM : public std::runtime_error
{
public:
    ErroConversaoSIM() : std::runtime_error("valor ilegível") {}
};

inline const QString kMsgConversaoSIM = QStringLiteral(
    "A Aplicação retornou um erro de conversão de dados. Verifique se os dados digitados estão dentro da faixa permitida");

// The findings of a run, one entry per file type and code, in the order first found.
class AchadosSIM
{
public:
    void registrar(const QString& tabela, const QString& codigo, qint64 linha);
    bool vazio() const { return m_ordem.isEmpty(); }
    // "/3/8": the lines of a pair, cut at 20000 characters.
    QString linhas(const QString& tabela, const QString& codigo) const;
    QList<QPair<QString, QString>> pares() const { return m_ordem; }

private:
    QList<QPair<QString, QString>> m_ordem;
    QHash<QString, QString> m_linhas;
};

struct ResultadoTesteSIM
{
    bool achados = false;  // findings were recorded
    bool parado = false;   // a value could not be read: the run stopped (its message shown)
};

class TesteSIM
{
public:
    TesteSIM(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, ProgressoSIM* progresso = nullptr);

    // Empties ERROS_SIM_ITENS, runs the eight steps and writes the findings in one transaction
    // step, committed at the end or when a value stops the run. `pasta` is joined to the file
    // names with a separator.
    ResultadoTesteSIM executar(const QString& pasta, const QString& ano, const QString& mes);

    // The steps, for the tests: each reads its file(s) and records into `achados`.
    void critica_integridade_ap(const QString& pasta, const QString& ano, const QString& mes);
    void critica_integridade_ir(const QString& pasta, const QString& ano, const QString& mes);
    void critica_integridade_cr(const QString& pasta, const QString& ano, const QString& mes);
    void critica_integridade_af(const QString& pasta, const QString& ano, const QString& mes);
    void critica_integridade_fp(const QString& pasta, const QString& ano, const QString& mes);
    void critica_relac_af_cr(const QString& pasta, const QString& ano, const QString& mes);
    void critica_relac_af_fp(const QString& pasta, const QString& ano, const QString& mes);
    void critica_valores_af_fp(const QString& pasta, const QString& ano, const QString& mes);

    AchadosSIM achados;

    // The CBO codes and the court's post types the AP lines are looked up in, given instead of
    // read from the database.
    void usarReferencias(const QSet<QString>& cbos, const QSet<QString>& cargos)
    {
        m_cbos = cbos;
        m_cargos = cargos;
    }

    // The checks of single lines (the file's gate and its rules), for the tests.
    void verificarLinhaAP(const QString& linha, qint64 numero);
    void verificarLinhaIR(const QString& linha, qint64 numero);
    void verificarLinhaCR(const QString& linha, qint64 numero);
    void verificarLinhaAF(const QString& linha, qint64 numero);
    void verificarLinhaFP(const QString& linha, qint64 numero);

private:
    bool abrir(const QString& tipo, const QString& pasta, const QString& ano, const QString& mes, LinhasArquivo& linhas,
               const QString& mensagem);
    void progresso(const QString& rotulo, int atual, int total);
    void carregarReferencias();

    db::Transaction& m_tx;
    FuncaoGeral::SqlEnv m_env;
    ProgressoSIM* m_progresso;
    std::optional<QSet<QString>> m_cbos;
    QSet<QString> m_cargos;
};

// The path of a SIM file: the folder, a separator, the type, year, month and ".CPF".
QString arquivoTesteSIM(const QString& pasta, const QString& tipo, const QString& ano, const QString& mes);

// The lines of a SIM file (Windows-1252), kept compactly; textfile::Error when it cannot be read.
LinhasArquivo lerArquivoSIM(const QString& caminho);

} // namespace sim
