/*
 * Collects the choices for a Bradesco salary remittance, checks them and hands a prepared
 * ExecucaoRemessa to rodar(), which returns the outcome that BTNOKClick() reports. The constructor
 * adapts the fields inherited from the base form, adds the payment code and layout fields, and
 * restores the layout remembered in the settings file. On OK, selecao() says which payroll and
 * bank are meant and opcoes() turns the fields into file options; both are read after the base
 * click and before the run. The database counters supply the numbers shown and the first document
 * number, and they are read again after a generated file so that the form moves on.
 */
#include "bank/forms/TFrmFiltroPagamentoBradesco.h"

#include "bank/forms/CamposConta.h"
#include "bank/forms/HistoricoRemessa.h"
#include "bank/forms/TFrmResPAg.h"
#include "data/AppErrors.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/TDm.h"
#include "platform/system/IniFile.h"
#include "ui/CampoData.h"
#include "ui/CampoSomenteLeitura.h"
#include "ui/CodeLists.h"
#include "ui/RotulosCampos.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bank::forms {

namespace {
namespace pagamentobradesco_impl {

const QString kDataLancamento = QStringLiteral("Preencha a Data do Lancamento");
const QString kNegativo = QStringLiteral("Existe um ou mais funcionários com valor negativo.  ");
// Ends in a space because the employee's registration is appended to it.
const QString kZerado = QStringLiteral("Existe(m) Funcionario(s) com valor liquido zerado ");
const QString kSemRegistros = QStringLiteral("Essa consulta não retornou nenhum registro.");
const QString kCancelado = QStringLiteral("Operação cancelada pelo usuário. Nenhum arquivo foi gerado.");
// The value kept under this key is the position in the combo box, not its text, so reordering the
// layouts changes what a remembered number selects.
const QString kChaveLayout = QStringLiteral("CBBTipoPag.ItemIndex");

} // namespace pagamentobradesco_impl
} // namespace

TFrmFiltroPagamentoBradesco::TFrmFiltroPagamentoBradesco(ui::FiltroBaseContext context, QWidget* parent)
    : TFrmFiltroPagamentoBanco(std::move(context), parent, QStringLiteral("Edit1"))
{
    using namespace pagamentobradesco_impl;
    setObjectName(QStringLiteral("FrmFiltroPagamentoBradesco"));
    setWindowTitle(QStringLiteral("Pagamento Bradesco"));
    QWidget* area = areaPropria();
    QGridLayout* g = grade();
    BtnSElConta->setToolTip(QStringLiteral("Contas do Bradesco"));
    EDescBanco->setObjectName(QStringLiteral("EDescConta"));
    EDescBanco->setFocusPolicy(Qt::NoFocus);
    // The description comes only from the account chosen; branch, account and company code may be typed too.
    ui::campoSomenteLeitura(EDescBanco, dicaCampoDaConta());
    for (QLineEdit* e : {Eagencia, Econta, EcodConv})
        e->setToolTip(dicaCampoDaContaOuDigitado());
    EcodConv->setMaxLength(9);
    // textEdited is emitted for typing but not for setText(), so writing the upper-case text back
    // does not call this again. setText() also moves the cursor to the end; restoring the position
    // lets the user go on typing in the middle of the code.
    connect(EcodConv, &QLineEdit::textEdited, EcodConv, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = EcodConv->cursorPosition();
            EcodConv->setText(t.toUpper());
            EcodConv->setCursorPosition(pos);
        }
    });
    // These labels were made by the base constructor and are not held in members here, so each is
    // recognised by the field it is buddy to. The ampersand makes P the shortcut letter that moves
    // to the company code.
    for (QLabel* l : area->findChildren<QLabel*>()) {
        if (l->buddy() == EcodConv)
            l->setText(QStringLiteral("Cód.Em&presa"));
        else if (l->buddy() == EDescBanco)
            l->setText(QStringLiteral("Descrição da conta"));
    }
    Erem->setMaxLength(7);
    // A starting value that stays only while there is no data module; otherwise
    // mostrarContadores() below replaces it.
    Erem->setText(QStringLiteral("01"));
    ECodPag = new QLineEdit(area);
    ECodPag->setObjectName(QStringLiteral("ECodPag"));
    ECodPag->setReadOnly(true);
    ECodPag->setMaximumWidth(80);
    CBBTipoPag = new QComboBox(area);
    CBBTipoPag->setObjectName(QStringLiteral("CBBTipoPag"));
    CBBTipoPag->addItems({QStringLiteral("01 - Crédito em conta corrente"), QStringLiteral("02 - Crédito em conta salário"),
                          QStringLiteral("03 - CNAB 240")});
    ECodMov = new QLineEdit(QStringLiteral("0126"), area);
    ECodMov->setObjectName(QStringLiteral("ECodMov"));
    ECodMov->hide();
    auto* lPag = new QLabel(QStringLiteral("Cód.Pa&g"), area);
    lPag->setBuddy(ECodPag);
    auto* lTipo = new QLabel(QStringLiteral("&Tipo"), area);
    lTipo->setBuddy(CBBTipoPag);
    g->addWidget(lPag, 1, 5);
    g->addWidget(ECodPag, 1, 6, Qt::AlignLeft);
    g->addWidget(lTipo, 2, 0);
    g->addWidget(CBBTipoPag, 2, 1, 1, 4, Qt::AlignLeft);
    fecharGrade(3);
    g->addWidget(ECodMov, 5, 0);

    // The layout chosen last time.
    try {
        sys::IniFile ini(arquivoCaixasLembradas());
        if (ini.load()) {
            bool ok = false;
            // A missing or non-numeric value leaves ok false, and a number outside the list is
            // refused too. With three layouts only 0, 1 and 2 are taken; a stored 3 leaves the
            // first layout selected.
            const int i = ini.value(nomeTela(), kChaveLayout, QString()).toInt(&ok);
            if (ok && i >= 0 && i < CBBTipoPag->count())
                CBBTipoPag->setCurrentIndex(i);
        }
    } catch (const std::exception&) {
        // An unreadable settings file leaves the first layout.
    }
    mostrarContadores();

    // The handlers run inside guarded() because they read the database and may throw, and an
    // exception must not travel through Qt's signal delivery.
    connect(BtnSElConta, &QPushButton::clicked, this, [this] { guarded([this] { BtnSElContaClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });    iniciarComContaRegistrada(QStringLiteral("237"), ui::codelists::kContaBradesco, QString());
}

// QDialog passes through here whether the form is accepted or rejected, so the layout is
// remembered even when no file was made. The settings are loaded before the one key is set and
// saved. A failure is shown, but the base done() stays outside the try block so that the form
// still closes.
void TFrmFiltroPagamentoBradesco::done(int r)
{
    try {
        const QString arquivo = arquivoCaixasLembradas();
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        sys::IniFile ini(arquivo);
        ini.load();
        ini.setValue(nomeTela(), pagamentobradesco_impl::kChaveLayout, QString::number(CBBTipoPag->currentIndex()));
        ini.save();
    } catch (const std::exception& e) {
        aviso(QString::fromUtf8(e.what()));
    }
    TFrmFiltroPagamentoBanco::done(r);
}

// Called on opening and again after each generated file. It overwrites whatever was typed in the
// remittance field. Without a data module there is no transaction to read, so both fields keep
// their present text.
void TFrmFiltroPagamentoBradesco::mostrarContadores()
{
    if (!context().dm)
        return;
    const ContadoresBradesco c = lerContadoresBradesco(db().tx);
    ECodPag->setText(proximoContador(c.ultimoPagamento));
    Erem->setText(proximoContador(c.ultimaRemessa));
}

void TFrmFiltroPagamentoBradesco::BtnSElContaClick() { abrirContas(ui::codelists::kContaBradesco, QString()); }

// Proposes a file name for procurar(). The name is built from the layout, the payment date,
// today's date and the seqPagData counter, so an invalid date is refused before anything is read.
void TFrmFiltroPagamentoBradesco::BitBtn1Click()
{
    if (!DEDataLanc->valida()) {
        aviso(pagamentobradesco_impl::kDataLancamento, data::MessageSink::Icon::Warning);
        DEDataLanc->setFocus();
        return;
    }
    const ContadoresBradesco c = lerContadoresBradesco(db().tx);
    // The layout is recognised from the item's text, so the texts added in the constructor must
    // stay ones that layoutBradesco() knows. A text it does not know counts as a current account
    // credit.
    const auto layout = layoutBradesco(CBBTipoPag->currentText()).value_or(LayoutBradesco::ContaCorrente);
    procurar(nomeArquivoBradesco(layout, DEDataLanc->data(), dataHoje(), c.seqPagData));
}

SelecaoRemessa TFrmFiltroPagamentoBradesco::selecao() const
{
    SelecaoRemessa s;
    s.filtro = escolhas();
    s.banco = QStringLiteral("237");
    return s;
}

// Fills only what can be read from the fields. The first document number, the zero-pay warning and
// the credit count belong to one run and are added by BTNOKClick().
OpcoesPagamentoBradesco TFrmFiltroPagamentoBradesco::opcoes() const
{
    OpcoesPagamentoBradesco o;
    o.layout = layoutBradesco(CBBTipoPag->currentText()).value_or(LayoutBradesco::ContaCorrente);
    o.agencia = agenciaDe(Eagencia);
    o.conta = contaDe(Econta);
    o.codigoEmpresa = EcodConv->text().trimmed();
    o.remessa = Erem->text().trimmed();
    o.codigoPagamento = ECodPag->text().trimmed();
    o.dataPagamento = DEDataLanc->data();
    o.geracao = geracao;
    return o;
}

// Gathers the refusals in r instead of stopping at the first, and aceitarCampos() then decides and
// reports. It is not const because preencherAgenciaConta() is given the branch and account fields
// themselves, along with their widths.
bool TFrmFiltroPagamentoBradesco::camposValidos()
{
    bool remessaOk = false;
    // Text that is empty or not a whole number leaves remessaOk false; "01" is accepted as 1.
    // BTNOKClick() relies on this when it converts the field again without testing.
    Erem->text().trimmed().toLongLong(&remessaOk);
    // The file name joins the checks; the payment date is checked on its own.
    ui::CamposRecusados r(this);
    // Index 0 is refused as well as -1, so the first entry of the month list does not count as a
    // choice.
    r.conferir(CBMes_ref->currentIndex() > 0, CBMes_ref, QStringLiteral("Mês"));
    r.conferir(EAno->text().trimmed().size() == 4, EAno, QStringLiteral("Ano"));
    r.conferir(!EcodConv->text().trimmed().isEmpty(), EcodConv);
    r.conferir(remessaOk, Erem);
    r.conferir(preencherAgenciaConta(Eagencia, kTamanhoAgencia), Eagencia);
    r.conferir(preencherAgenciaConta(Econta, kTamanhoConta), Econta);
    r.conferir(!caminho->text().trimmed().isEmpty(), caminho);
    // The note about where account data comes from is added only if one of the three account
    // fields was refused; a wrong year alone does not bring it up.
    const bool daConta = r.recusou(EcodConv) || r.recusou(Eagencia) || r.recusou(Econta);
    return aceitarCampos(r, daConta ? notaCamposDaConta(false, true) : QString());
}

// Builds the sentence stored in the history. The year and the first two characters of the month
// are joined without a separator: 2024 and a month text starting with 03 give 202403.
QString TFrmFiltroPagamentoBradesco::textoOperacao(const QDate& data, const QTime& hora) const
{
    QString op = QStringLiteral("Geração de Remessa - Bradesco. Data: ") + data.toString(QStringLiteral("dd/MM/yyyy"))
                 + QStringLiteral(" Hora: ") + hora.toString(QStringLiteral("HH:mm:ss"))
                 + QStringLiteral(". Competência: ") + EAno->text().trimmed() + CBMes_ref->currentText().left(2)
                 + QStringLiteral(", Tipo de Folha: ") + escolhas().tipoFolha + QStringLiteral(". Ag: ")
                 + agenciaDe(Eagencia) + QStringLiteral(", Conta: ") + contaDe(Econta) + QStringLiteral(", Banco: ")
                 + EDescBanco->text();
    op += camposSelecaoRemessa(*this);
    return op;
}

QString TFrmFiltroPagamentoBradesco::metadados() const
{
    return metadadosRemessa(*this, db());
}

// Runs as part of the remittance, on the transaction handed in. The date and time are taken once
// and used for both the sentence and the columns, so the two cannot disagree, even around
// midnight.
void TFrmFiltroPagamentoBradesco::gravarHistorico(db::Transaction& tx, const SelecaoRemessa& s)
{
    const QDate data = QDate::currentDate();
    const QTime agora = QTime::currentTime();
    FuncaoGeral::preencheHistoricoRegistros(tx, context().dm->operatorName(), metadados(), s.filtro.ano + s.filtro.mes,
                                            agenciaDe(Eagencia) + u' ' + contaDe(Econta) + u' ' + EDescBanco->text(),
                                            textoOperacao(data, agora), QString(), agora, data,
                                            FuncaoGeral::Confirmacao::Nenhuma);
}

void TFrmFiltroPagamentoBradesco::BTNOKClick()
{
    using namespace pagamentobradesco_impl;
    // A second click while a remittance is running is ignored, which keeps two runs from using the
    // same counters.
    if (rodando())
        return;
    // The qualified name calls this base version directly, bypassing any override in
    // TFrmFiltroPagamentoBanco. It comes before selecao(), which reads the choices.
    ui::TFrmFiltroBase::BTNOKClick();
    const SelecaoRemessa s = selecao();
    FuncaoGeral::DbCtx c = db();
    bool abertas = false;
    try {
        // An error raised by this check is shown here and then replaced by Abort, which ends the
        // click before any field check or file.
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
    // Without a payment date every credit would be dated 30/12/1899.
    if (!DEDataLanc->valida()) {
        aviso(kDataLancamento, data::MessageSink::Icon::Warning);
        DEDataLanc->setFocus();
        return;
    }
    if (!confirmarCompetencia())
        return;

    OpcoesPagamentoBradesco o = opcoes();
    const ContadoresBradesco contadores = lerContadoresBradesco(c.tx);
    // Document numbers continue from the last one used: if the counter holds 120, the first credit
    // of this file gets 121. This and the next settings of o must come before e.formato, which
    // takes a copy of o.
    o.primeiroDocumento = contadores.ultimoDocumento + 1;
    o.zerado = [this](const QString& matricula) { aviso(pagamentobradesco_impl::kZerado + matricula); };
    // The CNAB 240 layout takes the paying entity from the branch and account given; the other two
    // use the general one.
    const EntidadePagadora entidade = o.layout == LayoutBradesco::Cnab240
                                          ? entidadeContaBradesco(c, o.agencia, o.conta)
                                          : entidadePagadora(c);
    const qint64 pagamento = o.codigoPagamento.toLongLong();
    const qint64 remessa = o.remessa.toLongLong();
    const QDate dia = dataHoje();
    // The credits written, for the document counter.
    qint64 creditos = 0;
    // The format receives only a pointer to this local variable. It stays valid because rodar()
    // hands back its result before the function returns; it must not be kept for later use.
    o.contados = &creditos;
    ExecucaoRemessa e;
    e.selecao = s;
    e.arquivo = caminho->text().trimmed();
    e.origem = origemRemessa(*this, s.banco);  // a payroll already sent is asked first
    e.incluirZerados = true;
    // A factory rather than a finished object: each call builds a new format from the copied
    // options and entity, so later changes to the fields do not reach the file.
    e.formato = [o, entidade] { return formatoBradesco(o, entidade); };
    // The numbers are captured by value, but creditos by reference, because it is still zero here
    // and has its count only after the credits are written. This callback must therefore run after
    // the format has done its work.
    e.historico = [this, s, pagamento, remessa, dia, &creditos](db::Transaction& tx) {
        gravarHistorico(tx, s);
        gravarContadoresBradesco(tx, pagamento, remessa, dia, creditos);
    };
    TDm* dm = context().dm;
    e.confirmar = [dm] { dm->commitRetaining(); };
    // The execution is moved away, so e must not be read after this call. An empty result ends the
    // click with no further message from here.
    const std::optional<ResultadoRemessa> r = rodar(c, std::move(e));
    if (!r)
        return;
    switch (r->situacao) {
    case ResultadoRemessa::Situacao::Negativo:
        erro(kNegativo);
        return;
    case ResultadoRemessa::Situacao::SemRegistros:
        aviso(kSemRegistros, data::MessageSink::Icon::Warning);
        return;
    case ResultadoRemessa::Situacao::Cancelado:
        mensagem(kCancelado);
        return;
    case ResultadoRemessa::Situacao::Gerado:
        break;
    }
    // Only a generated file gets this far. Reading the counters again shows the numbers for the
    // next file.
    mostrarContadores();
    mostrarSumario(s, *r);
}

// The summary form lives on the stack and is destroyed on return, so mostrarResumo must be
// finished with it by then. The marked bonds are passed as one comma-separated text: 3 and 7
// become "3,7", and no mark gives an empty text.
void TFrmFiltroPagamentoBradesco::mostrarSumario(const SelecaoRemessa& s, const ResultadoRemessa& r)
{
    TFrmResPAg resumo(this);
    prepararResumo(resumo, s);
    reports::ParametrosPagamento& p = resumo.parametros;
    p.dataPagamento = DEDataLanc->text();
    QStringList codigos;
    for (qint64 v : vinculosMarcados())
        codigos << QString::number(v);
    p.vinculos = codigos.join(u',');
    p.slFiltros = slFiltros;
    p.tipocont = QStringLiteral("REMPAGBDSC");
    resumo.mostrarTotais(r.total, r.linhas);
    if (mostrarResumo)
        mostrarResumo(resumo);
}

} // namespace bank::forms
