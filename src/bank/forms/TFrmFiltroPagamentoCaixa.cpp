/*
 * Prepares and runs the Caixa salary remittance around one agreement account, held in m_conta.
 * Choosing an account or changing the agreement code makes EcodConvChange() look it up and fill
 * the dependent fields, including the next remittance number. On OK the open payrolls, the fields,
 * the account widths and the user's confirmation are settled in that order before rodar() is
 * called with a format factory and a callback that advances the account's counter. A generated
 * file then moves the number on in memory and on screen, ready for another file without choosing
 * the account again.
 */
#include "bank/forms/TFrmFiltroPagamentoCaixa.h"

#include "bank/RemessaBB.h"
#include "bank/forms/CamposConta.h"
#include "bank/forms/HistoricoRemessa.h"
#include "bank/forms/TFrmResPAg.h"
#include "data/AgenciaConta.h"
#include "data/AppErrors.h"
#include "data/TDm.h"
#include "ui/CampoData.h"
#include "ui/CampoSomenteLeitura.h"
#include "ui/CodeLists.h"
#include "ui/RotulosCampos.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace bank::forms {

namespace {
namespace pagamentocaixa_impl {

const QString kNegativo = QStringLiteral("Existem funcionários com valor líquido negativo, o arquivo não será gerado.");
const QString kSemRegistros = QStringLiteral("Não existe nenhum registro cadastrado para essa competência");
const QString kCancelado = QStringLiteral("Operação cancelada pelo usuário. Nenhum arquivo foi gerado.");

} // namespace pagamentocaixa_impl
} // namespace

TFrmFiltroPagamentoCaixa::TFrmFiltroPagamentoCaixa(ui::FiltroBaseContext context, QWidget* parent)
    : TFrmFiltroPagamentoBanco(std::move(context), parent, QStringLiteral("Ecaminho"))
{
    setObjectName(QStringLiteral("FrmFiltroPagamentoCaixa"));
    setWindowTitle(QStringLiteral("Pagamento Caixa Econômica"));
    QWidget* area = areaPropria();
    QGridLayout* g = grade();
    // A maximum of 0 means no limit of its own: the field keeps Qt's default length. The object
    // name is set from the same text as the member's name.
    const auto edit = [area](const char* nome, int maximo, bool leitura) {
        auto* e = new QLineEdit(area);
        e->setObjectName(QString::fromLatin1(nome));
        if (maximo > 0)
            e->setMaxLength(maximo);
        e->setReadOnly(leitura);
        return e;
    };
    const auto rotulo = [area](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, area);
        l->setBuddy(buddy);
        return l;
    };
    BtnSElConta->setToolTip(QStringLiteral("Contas da Caixa"));
    // The number the file's header carries: up to its six digits.
    Erem->setMaxLength(6);
    Etrans = edit("Etrans", 2, false);
    Etrans->setText(QStringLiteral("01"));
    Etrans->setMaximumWidth(40);
    edtTpComp = edit("edtTpComp", 0, true);
    edtTpComp->setMaximumWidth(40);
    ECompromisso = edit("ECompromisso", 4, true);
    ECompromisso->setMaximumWidth(60);
    CBAMBCLI = new QComboBox(area);
    CBAMBCLI->setObjectName(QStringLiteral("CBAMBCLI"));
    CBAMBCLI->addItems({QStringLiteral("T - Teste"), QStringLiteral("P - Produção")});
    // Index 1 is "P - Produção", so production is what the file carries unless the user picks the
    // test entry.
    CBAMBCLI->setCurrentIndex(1);
    edtTipoPagamento = edit("edtTipoPagamento", 1, true);
    edtTipoPagamento->setMaximumWidth(30);
    edtCodVAN = edit("edtCodVAN", 3, false);
    edtCodVAN->hide();
    ECodMov = edit("ECodMov", 0, false);
    ECodMov->setText(QStringLiteral("0126"));
    ECodMov->hide();
    RgGroup = new QGroupBox(QStringLiteral("Agrupamento"), area);
    RgGroup->setObjectName(QStringLiteral("RgGroup"));
    RgGroupItens = new QButtonGroup(RgGroup);
    auto* rg = new QGridLayout(RgGroup);
    rg->setContentsMargins(4, 2, 4, 2);
    // The position of each text becomes its button id, and selecao() uses that id as an index into
    // its own list of groupings. The two lists must keep the same order and length.
    const char* itens[] = {"Por Órgão.", "Por Fonte.", "Por Setor.", "Por Lotação.", "Por Cargo.", "Nenhum."};
    for (int i = 0; i < 6; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(itens[i]), RgGroup);
        RgGroupItens->addButton(b, i);
        // Fills downwards in two columns of three: item 4, "Por Cargo.", goes to row 1, column 1.
        rg->addWidget(b, i % 3, i / 3);
    }

    g->addWidget(rotulo(QStringLiteral("&Transmissão"), Etrans), 1, 5);
    g->addWidget(Etrans, 1, 6, Qt::AlignLeft);
    g->addWidget(rotulo(QStringLiteral("Ambiente C&liente"), CBAMBCLI), 1, 7);
    g->addWidget(CBAMBCLI, 1, 8, Qt::AlignLeft);
    g->addWidget(rotulo(QStringLiteral("Tipo"), edtTpComp), 2, 0);
    g->addWidget(edtTpComp, 2, 1, Qt::AlignLeft);
    g->addWidget(rotulo(QStringLiteral("Compromisso"), ECompromisso), 2, 3);
    g->addWidget(ECompromisso, 2, 4);
    g->addWidget(rotulo(QStringLiteral("Tipo Pagamento"), edtTipoPagamento), 2, 5);
    g->addWidget(edtTipoPagamento, 2, 6, Qt::AlignLeft);
    g->addWidget(RgGroup, 2, 7, 2, 2);
    fecharGrade(4);
    g->addWidget(edtCodVAN, 6, 0);
    g->addWidget(ECodMov, 6, 1);
    // What the account button fills is read from the account chosen, never typed.
    for (QLineEdit* e : {Eagencia, Econta, EDescBanco, EcodConv, edtTpComp, ECompromisso, edtTipoPagamento})
        ui::campoSomenteLeitura(e, dicaCampoDaConta());

    connect(BtnSElConta, &QPushButton::clicked, this, [this] { guarded([this] { BtnSElContaClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });
    // textChanged, unlike textEdited, also fires when code sets the text. The field is read-only
    // to the user, so this is how an account filled in by the picker gets loaded.
    connect(EcodConv, &QLineEdit::textChanged, this, [this] { guarded([this] { EcodConvChange(); }); });
}

// Looks up the account by agreement code and branch and copies its data to the form. An empty code
// changes nothing. If no account matches, m_conta becomes empty while the fields keep their text,
// and camposValidos() then refuses the form because of the missing account.
void TFrmFiltroPagamentoCaixa::EcodConvChange()
{
    if (EcodConv->text().isEmpty())
        return;
    m_conta = contaPorConvenio(db(), EcodConv->text(), agenciaDe(Eagencia));
    if (!m_conta)
        return;
    // Replaces any number typed before with the one that follows from the account's counter.
    Erem->setText(textoRemessa(proximaRemessa(*m_conta)));
    // Writing the registered code back would emit textChanged and enter this method again, with
    // another query. The blocker silences the field until the method ends.
    const QSignalBlocker b(EcodConv);
    EcodConv->setText(m_conta->codConv);
    edtTpComp->setText(m_conta->tipoCompromisso);
    ECompromisso->setText(m_conta->nrCompromisso);
    edtTipoPagamento->setText(m_conta->tipoPagamento);
}

// The lookup is called here as well as by the signal. The signal does not fire when the chosen
// account has the same agreement text as before, and it may fire before the branch, which the
// lookup also needs, has been filled. Once the picker has returned, all its fields are in place.
void TFrmFiltroPagamentoCaixa::BtnSElContaClick()
{
    abrirContas(ui::codelists::kContaCaixa, QString());
    if (!EcodConv->text().isEmpty()) {
        EcodConvChange();
        edtCodVAN->setText(QStringLiteral("000"));
    }
}

// Proposes a name made of the month and the year: March 2024, with a month text starting with 03,
// gives CAIXA032024.rem.
void TFrmFiltroPagamentoCaixa::BitBtn1Click()
{
    procurar(QStringLiteral("CAIXA") + CBMes_ref->currentText().left(2).trimmed() + EAno->text().trimmed()
             + QStringLiteral(".rem"));
}

SelecaoRemessa TFrmFiltroPagamentoCaixa::selecao() const
{
    SelecaoRemessa s;
    s.filtro = escolhas();
    s.banco = QStringLiteral("104");
    const Agrupamento grupos[] = {Agrupamento::Orgao, Agrupamento::Fonte, Agrupamento::Setor, Agrupamento::Lotacao,
                                  Agrupamento::Cargo, Agrupamento::Nenhum};
    // checkedId() is -1 when no button is marked. That case, like any id outside 0 to 5, means no
    // grouping, so the array is never read out of bounds.
    const int g = RgGroupItens->checkedId();
    s.ordem = g >= 0 && g < 6 ? grupos[g] : Agrupamento::Nenhum;
    s.setorNumerado = numerado();
    return s;
}

// Copies the fields as they stand, apart from a few cuts: the commitment type keeps its first two
// characters, and the environment is reduced to its first letter, T or P.
OpcoesPagamentoCaixa TFrmFiltroPagamentoCaixa::opcoes() const
{
    OpcoesPagamentoCaixa o;
    o.agencia = agenciaDe(Eagencia);
    o.conta = contaDe(Econta);
    o.convenio = EcodConv->text();
    o.remessa = Erem->text().trimmed();
    o.parametroTransmissao = Etrans->text();
    o.tipoCompromisso = edtTpComp->text().left(2);
    o.numeroCompromisso = ECompromisso->text();
    o.tipoPagamento = edtTipoPagamento->text();
    o.ambienteCliente = CBAMBCLI->currentText().left(1);
    o.codigoVan = edtCodVAN->text();
    o.dataPagamento = DEDataLanc->data();
    o.geracao = geracao;
    return o;
}

bool TFrmFiltroPagamentoCaixa::camposValidos()
{
    // The payment date, the file name and a remittance from 1 to 999999 join the checks, and so
    // does the account itself: its counter is what the remittance advances.
    ui::CamposRecusados r(this);
    conferirComuns(r);
    // The number is optional because the text may not be one. Zero is refused along with text that
    // cannot be read, and both give the same refusal on the field.
    const std::optional<qint64> remessa = numeroRemessa(Erem->text());
    r.conferir(!Erem->text().trimmed().isEmpty() && remessa && *remessa >= 1 && *remessa <= kMaiorRemessa, Erem);
    r.conferir(!Etrans->text().isEmpty(), Etrans);
    r.conferir(!ECompromisso->text().isEmpty(), ECompromisso);
    r.conferir(!CBAMBCLI->currentText().isEmpty(), CBAMBCLI);
    // The account registered under the agreement and branch shown (picked from the list).
    if (r.vazio())
        r.conferir(m_conta.has_value(), EcodConv);
    const bool daConta = r.recusou(EcodConv) || r.recusou(Eagencia) || r.recusou(Econta) || r.recusou(ECompromisso);
    // The paying branch with the check character the file carries.
    if (r.vazio())
        if (const auto recusa = data::recusaAgencia(data::kBancoCaixa, agenciaDe(Eagencia), QStringLiteral("Agência"))) {
            erro(*recusa + QStringLiteral("\r\r") + notaCamposDaConta(m_conta.has_value(), false));
            Eagencia->setFocus();
            return false;
        }
    return aceitarCampos(r, daConta ? notaCamposDaConta(m_conta.has_value(), false) : QString());
}

void TFrmFiltroPagamentoCaixa::BTNOKClick()
{
    using namespace pagamentocaixa_impl;
    // Ignores a click while a run is in progress; otherwise a second file could take the same
    // remittance number.
    if (rodando())
        return;
    // Calls this base version by its qualified name, so any override in TFrmFiltroPagamentoBanco
    // is bypassed.
    ui::TFrmFiltroBase::BTNOKClick();
    const SelecaoRemessa s = selecao();
    FuncaoGeral::DbCtx c = db();
    bool abertas = false;
    try {
        // If the check itself fails, its message is shown and Abort ends the click, so an error is
        // not taken for "no open payrolls".
        abertas = haFolhasAbertas(c, s);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    if (abertas) {
        aviso(kFolhasAbertas, data::MessageSink::Icon::Warning);
        return;
    }
    if (!camposValidos())
        return;
    // Taken once, after the fields were accepted. The same copy is checked for widths and later
    // written, so the file holds exactly the values that passed.
    const OpcoesPagamentoCaixa o = opcoes();
    // Values the file writes as held must have their fields' widths: refused before any file.
    if (const QString recusa = verificarContaCaixa(o); !recusa.isEmpty()) {
        aviso(recusa, data::MessageSink::Icon::Warning);
        return;
    }
    if (!confirmarCompetencia())
        return;

    // Neither optional is tested here, because camposValidos() has already required a readable
    // number and a loaded account. Moving these lines above that call would dereference empty
    // values.
    const qint64 remessa = *numeroRemessa(Erem->text());
    const qint64 codigoConta = m_conta->codigo;
    const EntidadePagadora entidade = entidadePagadora(c);
    ExecucaoRemessa e;
    e.selecao = s;
    e.arquivo = caminho->text().trimmed();
    e.incluirZerados = true;
    e.formato = [o, entidade] { return formatoCaixa240(o, entidade); };
    // The counter goes with the file: written in the run's transaction, committed once the file is in place.
    e.historico = [codigoConta, remessa](db::Transaction& tx) { avancarRemessa(tx, codigoConta, remessa); };
    e.origem = origemRemessa(*this, s.banco);
    TDm* dm = context().dm;
    e.confirmar = [dm] { dm->commitRetaining(); };
    // e is moved into the call and must not be used afterwards. With no result the number on the
    // form stays as it was, and no message is given here.
    const std::optional<ResultadoRemessa> r = rodar(c, std::move(e));
    if (!r)
        return;
    // The first three outcomes return before the number is advanced, so the same remittance number
    // is offered again on the next attempt.
    switch (r->situacao) {
    case ResultadoRemessa::Situacao::Negativo:
        aviso(kNegativo, data::MessageSink::Icon::Warning);
        return;
    case ResultadoRemessa::Situacao::SemRegistros:
        aviso(kSemRegistros, data::MessageSink::Icon::Information);
        return;
    case ResultadoRemessa::Situacao::Cancelado:
        mensagem(kCancelado);
        return;
    case ResultadoRemessa::Situacao::Gerado:
        break;
    }
    // The next file of the account takes the next number.
    m_conta->ultRemessa = remessa + 1;
    Erem->setText(textoRemessa(remessa + 1));
    mostrarSumario(s, *r);
}

// Shows the totals of the finished run in a form that lives only until this method returns, so
// mostrarResumo must not keep a reference to it.
void TFrmFiltroPagamentoCaixa::mostrarSumario(const SelecaoRemessa& s, const ResultadoRemessa& r)
{
    TFrmResPAg resumo(this);
    prepararResumo(resumo, s);
    reports::ParametrosPagamento& p = resumo.parametros;
    // Called for its last argument: it fills in the field the report groups by, from the same
    // order and sector numbering the selection used.
    ordemGrupo(s.ordem, s.setorNumerado, &p.campoAgrupamento);
    p.dataPagamento = DEDataLanc->text();
    p.slFiltros = slFiltros;
    p.tipocont = QStringLiteral("REMPAGCX");
    resumo.mostrarTotais(r.total, r.linhas);
    if (mostrarResumo)
        mostrarResumo(resumo);
}

} // namespace bank::forms
