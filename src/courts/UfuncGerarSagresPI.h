#pragma once
// The lines of the SAGRES-PI/PE files, one routine per record kind, built from the values the
// writers pass. Every field keeps its width: a longer value is cut to it and a shorter one is
// filled (zeros on the left, or blanks), so every line of a file has the file's length.
// Amounts carry two decimals with "," whatever the machine's locale, zeros on the left up to
// the field; a negative amount puts its minus sign first. An empty date is "30121899".

#include "platform/system/Currency.h"

#include <QDate>
#include <QString>

namespace courts::sagrespi {

// The state's variant of the layouts.
enum class Variante { PI, PE, Outro };
Variante varianteDe(const QString& uf);

// Line lengths, by file.
inline constexpr int kLotacao = 83;
inline constexpr int kDependentes = 146;
inline constexpr int kCargo = 240;
inline constexpr int kNivelCargo = 256;
inline constexpr int kHistoricoPessoal = 448;
inline constexpr int kHistoricoFuncionalPE = 204;
inline constexpr int kHistoricoFuncional = 76;
inline constexpr int kItensFolha = 175;
inline constexpr int kEventos = 119;
inline constexpr int kServidorPensionistaPI = 503;
inline constexpr int kServidorPensionista = 495;
inline constexpr int kFolhaPagamento = 217;
inline constexpr int kFolhaPagamentoPE = 89;

int tamanhoHistoricoFuncional(Variante v);
int tamanhoServidorPensionista(Variante v);
int tamanhoFolhaPagamento(Variante v);

// "ddmmyyyy"; an invalid (empty) date gives "30121899".
QString dataSagres(const QDate& d);
// The amount rounded to two places, "," before the cents, zeros on the left up to `largura`;
// a negative amount has its minus sign first: "-000000000123,45".
QString valorSagres(sys::Currency valor, int largura = 16);

// Code translations of the writers.
QString parentesco(const QString& tipoDep);          // "01" -> "1" ...; anything else: blank
QString escolaridade(const QString& grauInstrucao);   // "01" -> "1" ...; anything else: blank
QString regimePrevidencia(const QString& regPrev);    // "1" -> "1", "2" -> "2", "3" -> "0"; else blank
QString tipoFolhaItem(const QString& tipoFolha);      // "N" -> "0", "D" -> "1", else "2"
QString tipoFolhaResumo(const QString& codTipoTcm);   // "N" -> "0", "D" -> "1", else "2" ("C", "O")
QString tipoEvento(const QString& tipo);              // "+" -> "0", else "1"

struct Lotacao
{
    QString codigo, nome, unidadeGestora;
};
QString RegistroLotacao(const Lotacao& r);

struct Dependente
{
    QString matricula, cpf, cpfDependente, nome;
    QDate nascimento;
    QString relacao;
    QDate inclusao;
};
QString RegistroDependentes(const Dependente& r);

struct Cargo
{
    QString codigo, nome, escolaridade;
    sys::Currency vencimentoBase;
    QString cargaHoraria;
};
QString RegistroCargo(const Cargo& r);

struct NivelCargo
{
    QString codigo, codigoNivel, nome;
    sys::Currency vencimentoBase;
};
QString RegistroNivelCargo(const NivelCargo& r);

struct HistoricoPessoal
{
    QString matricula, cpf, logradouro, numero, complemento, bairro, cep, municipio, estado;
    QString foneFixo, celular, escolaridade, dataAlteracao, banco, agencia, conta;
};
QString RegistroHistoricoPessoal(const HistoricoPessoal& r);

struct HistoricoFuncional
{
    QString matricula, cpf, cargo, tipoAto, dataMovimento, regimePrevidencia, regimeTrabalho, lotacao;
    QString motivoInativacao, tipoVinculo;
    // Only in the PE line:
    QString dataObito, nivel, tipoAtoOutros;
};
QString RegistroHistoricoFuncional(const HistoricoFuncional& r, Variante v);

struct ItemFolha
{
    QString matricula, cargo, cpf, mesAno, tipoFolha, provento;
    sys::Currency valor;
};
QString RegistroItensFolha(const ItemFolha& r);

struct Evento
{
    QString codigo, tipo, nome;
};
QString RegistroEventos(const Evento& r);

struct ServidorPensionista
{
    QString matricula, cpf, rg, siglaRg, ufRg, nome;
    QDate nascimento;
    QString sexo, tituloEleitor;
    QDate obito; // written only for PI; 8 blanks when empty
    QString situacao, numOrgaoClasse, nomeOrgaoClasse, ufOrgao, cpfPai, nomePai, cpfMae, nomeMae;
    QString matriculaOrigem, nomeOrigem, cpfOrigem;
};
QString RegistroServidorPensionista(const ServidorPensionista& r, Variante v);

struct FolhaPagamento
{
    QString matricula, cargo, cpf, mes, ano, tipoFolha, tipoRecurso, cargaHoraria;
    sys::Currency vencimentoBase, remTotal, remLiquida, baseCalculoPrevidencia, descPrevidenciario;
    sys::Currency gratificacoes, outrasVantagens, irrf, outrosDescontos, consignacoes;
};
QString RegistroFolhaPagamento(const FolhaPagamento& r, Variante v);

} // namespace courts::sagrespi
