#pragma once
// The fixed code tables of the code picker (service types and payment forms
// of the Caixa layout, event categories, dismissal, admission and leave
// codes), the entries it builds for the entity's bank accounts, and what a
// choice hands back to the form that opened the picker.
//
// Hand-backs name the receiving controls by the object names the calling
// forms give them ("Eagencia", "CEMotivo" ...), in the order they are to be
// written: the agency always goes first, so that a form that reacts to its
// agreement code already sees the new agency.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace ui::codelists {

// Picker keys (Varvore).
inline const QString kTipoServico = QStringLiteral("TIPOSERVICO");
inline const QString kFormaLancamento = QStringLiteral("FLANCE");
inline const QString kCategoriaEvento = QStringLiteral("CPROV");
inline const QString kDesligamento = QStringLiteral("CODDESLIG");
inline const QString kAdmissao = QStringLiteral("CODADM");
inline const QString kAfastamento = QStringLiteral("AFASTAMENTO");
inline const QString kContaCaixa = QStringLiteral("CONTACAIXA");
inline const QString kContaBB = QStringLiteral("CONTABB");
inline const QString kContaBradesco = QStringLiteral("CONTABRADESCO");
inline const QString kContaAmazonia = QStringLiteral("CONTAAMAZONIA");
inline const QString kContaHsbc = QStringLiteral("CONTAHSBC");

// Form keys (nomeform) that choose among the receivers of an account list.
inline const QString kFormPagCaixaCnab150 = QStringLiteral("PAGCAIXACBAN150");
inline const QString kFormContraChequeBB = QStringLiteral("CCBB");
inline const QString kFormPagamentoBB = QStringLiteral("PAGBB");
inline const QString kFormAberturaBB = QStringLiteral("ABERTURABB");

enum class TipoLista {
    Fixa,     // one of the fixed code tables
    Contas,   // the entity's accounts of one bank
    Nenhuma,  // an unknown key: no entry, caption left as it is
};

struct ListaArvore
{
    QString chave;
    QString legenda;        // empty for an unknown key
    TipoLista tipo = TipoLista::Nenhuma;
    QStringList entradas;   // the fixed entries, in order
    QString banco;          // account lists: the bank code ("104")
    QString nomeBanco;      // account lists: the bank as the clerk knows it
};

// The list a picker key shows.
ListaArvore lista(const QString& varvore);

// Said in place of an account list that has no account: the bank has none registered, and
// where the clerk registers one.
QString msgSemContas(const ListaArvore& lista);

const QStringList& tiposServico();
const QStringList& formasLancamento();
const QStringList& categoriasEvento();
const QStringList& codigosDesligamento();
const QStringList& codigosAdmissao();
const QStringList& codigosAfastamento();

// A row of CONTAS_ENTIDADE as the picker reads it (null columns as empty texts).
struct ContaEntidade
{
    QString agencia;
    QString conta;
    QString codConv;
    QString nome;
};

// An account entry: its text and the parts shown in it.
struct EntradaConta
{
    QString texto;
    QString agencia;        // as stored (five characters), not as shown
    QString conta;          // as stored (twelve characters)
    QString convenio;   // the agreement as shown (cut and padded per bank)
    QString nome;       // the whole account name
};

// "A: " agency " C: " account (each with its check character after a hyphen, as the payment
// forms show them), the bank's agreement label and agreement, " D: " the whole description.
EntradaConta entradaConta(const QString& varvore, const ContaEntidade& conta);

// Controls of the calling form and the values they receive, in writing order.
using Devolucao = std::vector<std::pair<QString, QString>>;

// What a click on a fixed entry hands back. `campoOrigem` names the edit that
// opened the service-type or payment-form list; it receives the two-digit code.
Devolucao devolucaoFixa(const QString& varvore, const QString& texto, const QString& campoOrigem = {});

// What a click on an account entry hands back to the form named by `nomeform`.
Devolucao devolucaoConta(const QString& varvore, const QString& nomeform, const EntradaConta& entrada);

// `tamanho` characters from position `posicao` (counted from 1); ends early at
// the end of the text, empty when the position lies beyond it.
QString parte(const QString& texto, int posicao, int tamanho);

} // namespace ui::codelists
