#pragma once
// The payslip export file: the payslips of one payroll as fixed-width records
// (Latin-1, CR LF) for printing outside the program, in one file or one file per
// organ, funding source, sector, posting or post.
//
// Records: message records L and M (81), header 0, then per bond its employee
// record 1 (281), one event record 2 per pay row (50) and its totals record 3
// (100); between two groups a zero record 3 (45). Amounts are cents truncated
// toward zero, filled on the left with "0" to 11 characters, a minus sign after
// the filling zeros ("000000-1234").
//
// The records are pure functions of their values; exportarContraCheques reads
// the rows once, in order, with every figure of the run read set-based, and
// writes each file under a temporary name that takes the file's own name only
// when the whole run is done: a failure or a stop leaves no file.

#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace payslips {

// " Gerar por ".
enum class GrupoExportacao { Nenhum, Orgao, Fonte, Setor, Lotacao, Cargo };

struct EscolhasExportacao
{
    QString ano;                      // "2024"
    QString mes;                      // "03"
    QString tipoFolha;                // "N"; "D" takes both thirteenth kinds
    QList<std::int64_t> vinculos;     // bond types ticked
    // Optional filters, as typed (empty: no filter): the bond registration, and the codes
    // of organ, posting, department, sector, post and funding source.
    QString matricula, orgao, lotacao, departamento, setor, cargo, fonte;
    QString mensagem;                 // printed on every payslip (first 80 characters)
    QString arquivo;                  // the file chosen; with a group, its folder
    sys::Currency margem = sys::Currency::fromUnits(30); // consignable margin, % of the net pay
    GrupoExportacao grupo = GrupoExportacao::Nenhum;
};

// A run that cannot go on, with the operator's message.
class ErroExportacao : public std::runtime_error
{
public:
    explicit ErroExportacao(const QString& mensagem);
    QString mensagem() const { return QString::fromUtf8(what()); }
};

inline const QString kMsgInformeArquivo = QStringLiteral("Informe o nome do arquivo.");
inline const QString kMsgSemDadosExportacao = QStringLiteral("A consulta realizada não retornou dados");
inline const QString kMsgExportacaoGerada = QStringLiteral("Arquivo gerado com sucesso.");
inline const QString kMsgExportacaoCancelada = QStringLiteral("Operação cancelada pelo usuário. Nenhum arquivo foi gerado.");
inline const QString kMsgErroExportacao
    = QStringLiteral("Erro ao tentar gerar o arquivo ,tente novamente, se o erro persistir contate o suporte ");

// ------------------------------------------------------------- records

// An amount field: cents truncated toward zero, "0"-filled on the left to 11.
QString campoValor(sys::Currency valor);

// "L" or "M" and the first 80 characters of the message, filled on the left with
// the same letter to 80. Line breaks of the message become blanks.
QString registroMensagem(QChar letra, const QString& mensagem);

struct CabecalhoExportacao
{
    QString inscricao;   // ENTIDADE.INSCRICAO as stored
    QString razaoSocial; // first 30 characters printed
    QString mes;         // "03", or "13" for a final thirteenth
    QString ano;
    QString tipoFolha;   // one letter
};
// "0", CNPJ, name (30), month, "/", year, payroll type.
QString registroCabecalho(const CabecalhoExportacao& c);

struct FuncionarioExportacao
{
    QDate admissao;
    QString nome;
    QString matricula;   // filled on the left with "0" to 7
    QString cargo;       // post name
    QString cpf;
    QString orgao;       // organ number or code (filled to 6 with "0")
    QString nomeOrgao;
    QString pisPasep;
    QString banco, agencia, conta;
    int dependentesSf = 0; // family allowance
    int dependentesIr = 0; // income tax
    QString rg;
    QString setor;       // sector name of the pay row
    QDate nascimento;
    QString tipoVinculo; // bond type name
};
QString registroFuncionario(const FuncionarioExportacao& f);

struct EventoExportacao
{
    std::int64_t codigo = 0;
    QString nome;
    QString referencia;
    QString tipoProv;    // 'P' credit, 'D' debit
    sys::Currency totalPro, totalDsp;
};
QString registroEvento(const EventoExportacao& e);

struct TotaisExportacao
{
    sys::Currency creditos, debitos;
    sys::Currency margem;  // the percentage of the net pay
    sys::Currency inss, pm, fgts, salario, irrf;
    sys::Currency liquido() const { return creditos - debitos; }
};
QString registroTotais(const TotaisExportacao& t);
// "3" and four zero amounts: the end of a group.
QString registroZero();

// One line of the file: Latin-1 (a character without a Latin-1 form as "?"), CR LF.
QByteArray linhaArquivo(const QString& registro);

// "DPN" + YY + MM + the group value filled on the left with "0" to 6 + ".rem".
QString nomeArquivoGrupo(const QString& ano, const QString& mes, const QString& valorGrupo);

// ------------------------------------------------------------- the run

struct ResultadoExportacao
{
    enum class Situacao { Gerado, SemDados, Interrompido };
    Situacao situacao = Situacao::SemDados;
    QStringList arquivos;       // the files written, in order
    std::int64_t linhas = 0;    // pay rows exported
    int vinculos = 0;           // bonds exported
};

// Writes the files of the choices. `progresso(linha, total)` after each pay row;
// false asks the run to stop: it stops before the next bond's records (or
// before the files take their names, after the last bond) and leaves no file. Raises ErroExportacao for choices that
// cannot run (no file name, no bond type, a code that is no number) and for a file
// that cannot be written; a failing statement raises its db::Error. Nothing is
// left on disk by a run that does not finish; an earlier file of the same name
// stays untouched.
ResultadoExportacao exportarContraCheques(db::Transaction& tx, const EscolhasExportacao& e,
                                          const std::function<bool(std::int64_t, std::int64_t)>& progresso = {});

} // namespace payslips
