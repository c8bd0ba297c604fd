#pragma once
// The lines of the seven SAGRES-PB import files, one routine per file, built from the values
// the generators pass. Codes and numbers are cut to their field and filled with zeros on the
// left, texts cut and filled with blanks; the one-character codes written as they are keep
// their width too (a short or empty value is filled with blanks), so every line of a file
// has the file's length. The managing unit opens every line and "000000" closes it.

#include "platform/system/Currency.h"

#include <QDate>
#include <QString>

namespace courts::sagrespb {

// Line lengths, by file.
inline constexpr int kCargos = 78;
inline constexpr int kVantagensDescontos = 60;
inline constexpr int kServidores = 123;
inline constexpr int kMatricula = 54;
inline constexpr int kHistoricoFuncional = 81;
inline constexpr int kFolhaPagamento = 86;
inline constexpr int kAgrupamento = 102;

// The codes as the lines (and the court's keys) carry them.
QString codigoCargo(const QString& cdTce);      // first 8 characters, zeros left: "00000321"
QString codigoEvento(const QString& cdTce);     // first 6 characters, zeros left
QString codigoAgrupamento(const QString& g);    // first 10 characters, zeros right: "0100200000"
QString matriculaSagres(const QString& m);      // first 15 characters, zeros left
// "DDMMYYYY"; an invalid (empty) date gives "30121899".
QString dataPB(const QDate& d);
// The amount as "##########.00" with "," and zeros on the left up to 16: 0.5 gives
// "0000000000000,50", 1234.5 gives "0000000001234,50".
QString valorPB(sys::Currency valor);
// "0" for "N", "1" for "D", "2" for "C" and "O".
QString tipoFolhaPB(const QString& tipoFolha);

struct Cargo
{
    QString unidade, codigo, nome, tipo, escolaridade, cbo;
};
QString Registrocargo(const Cargo& r);

struct VantagemDesconto
{
    QString unidade, tipo /* "+" or "-" */, codigo, nome, classificacao;
};
QString RegistroVantagensDescontos(const VantagemDesconto& r);

struct Servidor
{
    QString unidade, cpf, rg, orgaoEmissor, nome;
    QDate nascimento;
    QString sexo, capCivil;
};
QString RegistroServidores(const Servidor& r);

struct Matricula
{
    QString unidade, cpf, cargo, matricula;
    QDate admissao;
};
QString RegistroMatricula(const Matricula& r);

struct HistoricoFuncional
{
    QString unidade, cpf, cargo;
    QDate movimento;
    QString matricula, mesAnoReferencia /* MMYYYY */, tipoAto, situacao, regimePrevidencia, regimeTrabalho,
        unidadeOrcamentaria;
};
QString RegistroHistoricoFuncional(const HistoricoFuncional& r);

struct FolhaPagamento
{
    QString unidade, cpf, cargo, matricula, mesAno /* MMYYYY */, tipoProv /* "P" or "D" */, evento, tipoFolha;
    sys::Currency valor;
    QString agrupamento;
};
QString RegistroFolhaPagamento(const FolhaPagamento& r);

struct Agrupamento
{
    QString unidade, codigo, descricao;
};
QString RegistroAgrupamento(const Agrupamento& r);

} // namespace courts::sagrespb
