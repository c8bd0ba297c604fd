#pragma once
// The Anexo 27 file of Rio Grande do Norte: the semester's staff paid from FUNDEB sources in
// fixed-width records of 160 characters (header 0, posts 2, sectors 3, functional levels 4,
// persons 7, bonds 8, trailer 9) in <root>/SIAIRN/<unit>/FUNDEFBBAAS.TXT, and the bonds
// reported, recorded in the separate Anexo 27 database.
//
// Six checks of the registers run first; with findings the operator chooses between the
// critique report and going on. The file is then written through the court exports' run
// (data/ExportacaoTribunal.h): streamed to a temporary file and put in place only when
// complete, together with the commit of the Anexo 27 rows; a failure leaves the previous
// file and rows as they were, and says what failed.

#include "data/ExportacaoTribunal.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace courts::anexo27 {

inline const QString kArquivo = QStringLiteral("FUNDEFBBAAS.TXT");
inline const QString kSucesso = QStringLiteral("Operação Completada com Sucesso.");
inline const QString kPergunta = QStringLiteral("Deseja Gerar Relatório de Aviso/Críticas ?");
inline const QString kTituloCriticas = QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS DO ANEXO 27");
inline const QString kInformeSemestre = QStringLiteral("Informe o semestre");
inline const QString kSemBanco =
    QStringLiteral("O banco de dados do Anexo 27 não está conectado; o arquivo não foi gerado.");
constexpr int kTamanhoRegistro = 160;

// A semester of a year: its six months, the reference month ("03" or "06") and the
// competence of the generation (the year and "01" or "02").
struct Semestre
{
    QString ano;
    QString numero; // "01" or "02"
    QStringList meses;
    QString mesReferencia;
    QString competencia() const { return ano + numero; }
};
std::optional<Semestre> semestre(const QString& ano, const QString& numero);

// <root>/SIAIRN/<unit>/ and the file in it.
QString pastaSaida(const QString& raiz, const QString& unidade);
QString caminhoArquivo(const QString& raiz, const QString& unidade);

// RAZAO_SOCIAL of the first ENTIDADE row (the header's and the critique report's entity).
QString razaoSocial(const FuncaoGeral::DbCtx& c);

// ------------------------------------------------------------------ records

// Cut to the width, then filled with '0' on the left / blanks on the right.
QString zeros(const QString& v, int largura);
QString brancos(const QString& v, int largura);
// The amount in cents as text ("-1050" for -10,50), rounded to the cent.
QString centavos(sys::Currency valor);
// Only the digits of a text.
QString digitos(const QString& v);
// The situation character: '0', '30', '31', '32' give "0" to "3"; another code a blank.
QString situacao(const QString& codigo);
// dd/mm/yyyy; an empty date gives the empty text.
QString dataCurta(const QDate& d);

struct Cabecalho
{
    Semestre semestre;
    bool regerar = false;
    std::optional<QDate> dataGeracao; // empty: 30/12/1899
    QTime hora;
    QString unidade;
    QString razaoSocial;
};
QString Registroheader(const Cabecalho& h);
QString RegistroCargos(const QString& codigo, const QString& nome, const QString& tipo, qint64 seq);
QString RegistroSetor(const QString& numero, const QString& nome, qint64 seq);
QString RegistroNivelFunc(const QString& codigo, const QString& descricao, qint64 seq);

struct Pessoa
{
    QString cpf, nome, rg, tituloEleitor, sexo, grauInstrucao;
    QDate nascimento;
};
QString RegistroFunc(const Pessoa& p, qint64 seq);

struct Vinculo
{
    QString cpf, matricula, situacao, cargo, nivel, setor, formaIngresso, formaAfastamento;
    QDate admissao, afastamento;
    sys::Currency vencimento, outrasVantagens, inss, irrf, outrosDescontos;
};
QString RegistroFol(const Vinculo& v, qint64 seq);
QString RegistroTrailler(qint64 seq);

// ------------------------------------------------------------------ checks

using Verificacao = std::function<void(data::ErrosExportacao&, data::AndamentoExportacao&)>;
Verificacao validaVinculos(const FuncaoGeral::DbCtx& c, const Semestre& s);
Verificacao validaSetor(const FuncaoGeral::DbCtx& c, const Semestre& s);
Verificacao validacargos(const FuncaoGeral::DbCtx& c, const Semestre& s);
Verificacao validanivelfuncional(const FuncaoGeral::DbCtx& c, const Semestre& s);
Verificacao validafuncionarios(const FuncaoGeral::DbCtx& c, const Semestre& s);
// Also reports, as "Valor negativo", a bond whose semester sum is below zero (the file would
// carry its digits without the sign).
Verificacao validafolha(const FuncaoGeral::DbCtx& c, const Semestre& s);
// Empties `erros` and runs all six; true when none found anything.
bool validaInformacoes(const FuncaoGeral::DbCtx& c, const Semestre& s, data::ErrosExportacao& erros,
                       data::AndamentoExportacao& andamento);

// ------------------------------------------------------------------ the run

struct Parametros
{
    QString ano;
    QString semestre; // "01" / "02"; empty: none chosen
    std::optional<QDate> dataGeracao;
    bool regerar = false;
    QString unidade; // COD_UG_SIAI
    QString raiz;
    std::function<QTime()> agora; // the header's time; the clock when unset
};

enum class Resultado {
    Recusada,  // no semester, a bad unit, no Anexo 27 database
    Relatorio, // findings, and the operator chose the report: nothing written
    Gerada,    // the file in place and the Anexo 27 rows committed
    Falhou,    // reported; nothing written or recorded
};

struct Saida
{
    Resultado resultado = Resultado::Recusada;
    data::ErrosExportacao erros;
    qint64 registros = 0;
    qint64 gravadosAnexo = 0;
};

// The registrations recorded in the Anexo 27 database (any competence) and the writer of
// the file with its rows; `anexo` is the Anexo 27 database's transaction.
data::EscritorExportacao escritor(const FuncaoGeral::DbCtx& c, db::Transaction& anexo, const Parametros& p,
                                  Saida& saida);

// The whole generation. `perguntar` answers the question on findings (Yes: the report);
// `mostrarErros` previews the critique report.
Saida gerar(const FuncaoGeral::DbCtx& c, db::Transaction* anexo, const Parametros& p,
            data::AndamentoExportacao& andamento, const std::function<bool(const QString&)>& perguntar,
            const std::function<void(const data::ErrosExportacao&)>& mostrarErros);

} // namespace courts::anexo27
