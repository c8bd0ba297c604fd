/*
 * Prepares and runs the HSBC salary remittance and records it in the history. The constructor
 * takes the agreement code from the default entity and then starts with the registered HSBC
 * account. On OK the fields are checked, the destination folder is made, and the options, the
 * paying entity and the history metadata are gathered before rodar() is called. The history row is
 * written by a callback on the run's own transaction, and the summary is shown only for a
 * generated file.
 */
#include "bank/forms/TFrmFiltroPagamentoHsbc.h"

#include "bank/RemessaBB.h"
#include "bank/forms/CamposConta.h"
#include "bank/forms/HistoricoRemessa.h"
#include "bank/forms/TFrmResPAg.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/FuncaoGeralSql.h"
#include "data/TDm.h"
#include "ui/CampoData.h"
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
namespace pagamentohsbc_impl {

const QString kNegativo = QStringLiteral("Existe um ou mais funcionários com valor negativo.  ");
const QString kSemRegistros = QStringLiteral("Não existe nenhum registro cadastrado para essa competência");
const QString kCancelado = QStringLiteral("Operação cancelada pelo usuário. Nenhum arquivo foi gerado.");
// The path that could not be made is appended after the final space.
const QString kPasta = QStringLiteral("Não foi possível criar a pasta do arquivo: ");

// Pads with spaces to ten characters; a longer text is left whole, not cut.
QString dez(const QString& t) { return t.leftJustified(10, u' '); }

} // namespace pagamentohsbc_impl
} // namespace

TFrmFiltroPagamentoHsbc::TFrmFiltroPagamentoHsbc(ui::FiltroBaseContext context, QWidget* parent)
    : TFrmFiltroPagamentoBanco(std::move(context), parent, QStringLiteral("Ecaminho"))
{
    setObjectName(QStringLiteral("FrmFiltroPagamentoHsbc"));
    setWindowTitle(QStringLiteral("Pagamento HSBC"));
    BtnSElConta->setToolTip(QStringLiteral("Contas do HSBC"));
    // A file named in a folder that does not exist yet makes the folder.
    criaPasta = true;
    EcodConv->setMaxLength(6);
    // This is the length QLineEdit has by default, so in practice the field has no limit.
    Erem->setMaxLength(32767);
    Erem->setText(QStringLiteral("01"));
    for (QLineEdit* e : {Eagencia, Econta})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            }
        });
    EMod = new QLineEdit(areaPropria());
    EMod->setObjectName(QStringLiteral("EMod"));
    EMod->setMaxLength(2);
    EMod->setMaximumWidth(40);
    auto* rotulo = new QLabel(QStringLiteral("&Mod."), areaPropria());
    rotulo->setBuddy(EMod);
    grade()->addWidget(rotulo, 1, 5);
    grade()->addWidget(EMod, 1, 6, Qt::AlignLeft);
    fecharGrade(2);
    // editingFinished comes on Enter or when the field loses focus, so a number is completed after
    // typing and not while its second digit is still expected.
    connect(EMod, &QLineEdit::editingFinished, this, [this] { EModExit(); });
    connect(BtnSElConta, &QPushButton::clicked, this, [this] { guarded([this] { BtnSElContaClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });

    // The entity's agreement of payment.
    guarded([this] {
        FuncaoGeral::QryTemp q(db().tx);
        // this-> is needed for the environment below: the constructor's parameter is also called
        // context, hides the method, and has already been moved into the base class.
        FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT CONVPAGCAIXA FROM ENTIDADE WHERE ENT_PADRAO = 'S'"), {}, false,
                               this->context().env);
        if (q.next())
            EcodConv->setText(q.value(0).toString().trimmed().left(6));
    });
    // The bank code and the "PHSBC" filter are the same ones that selecao() and BtnSElContaClick()
    // use, so the starting account comes from the list the button offers.
    iniciarComContaRegistrada(QStringLiteral("399"), ui::codelists::kContaHsbc, QStringLiteral("PHSBC"));
}

// Fills with zeros on the left up to two characters: "5" becomes "05", an empty field becomes
// "00", and two characters stay as they are.
void TFrmFiltroPagamentoHsbc::EModExit() { EMod->setText(EMod->text().rightJustified(2, u'0')); }

void TFrmFiltroPagamentoHsbc::BtnSElContaClick() { abrirContas(ui::codelists::kContaHsbc, QStringLiteral("PHSBC")); }

// Proposes a name made of the month and the year: March 2024, with a month text starting with 03,
// gives HSBC032024.rem.
void TFrmFiltroPagamentoHsbc::BitBtn1Click()
{
    procurar(QStringLiteral("HSBC") + CBMes_ref->currentText().left(2).trimmed() + EAno->text().trimmed()
             + QStringLiteral(".rem"));
}

SelecaoRemessa TFrmFiltroPagamentoHsbc::selecao() const
{
    SelecaoRemessa s;
    s.filtro = escolhas();
    s.banco = QStringLiteral("399");
    return s;
}

OpcoesPagamentoHsbc TFrmFiltroPagamentoHsbc::opcoes() const
{
    OpcoesPagamentoHsbc o;
    o.agencia = agenciaDe(Eagencia);
    o.conta = contaDe(Econta);
    o.convenio = EcodConv->text();
    o.modificador = EMod->text();
    o.dataPagamento = DEDataLanc->data();
    o.geracao = geracao;
    return o;
}

// The common checks and the remittance field are gathered in r before anything is reported, so
// aceitarCampos() sees all the refusals together.
bool TFrmFiltroPagamentoHsbc::camposValidos()
{
    // The payment date and the file name join the checks.
    ui::CamposRecusados r(this);
    conferirComuns(r);
    r.conferir(!Erem->text().isEmpty(), Erem);
    return aceitarCampos(r);
}

// Builds the sentence kept in the history: when the file was made, the year and month joined as in
// 202403, the payroll type and the account, followed by the filters in use.
QString TFrmFiltroPagamentoHsbc::textoOperacao(const QDate& data, const QTime& hora) const
{
    QString op = QStringLiteral("Geração de Remessa - HSBC. Data: ") + data.toString(QStringLiteral("dd/MM/yyyy"))
                 + QStringLiteral(" Hora: ") + hora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(". Competência: ")
                 + EAno->text().trimmed() + CBMes_ref->currentText().left(2) + QStringLiteral(", Tipo de Folha: ")
                 + escolhas().tipoFolha + QStringLiteral(". Ag: ") + agenciaDe(Eagencia) + QStringLiteral(", Conta: ")
                 + contaDe(Econta) + QStringLiteral(", Convênio: ") + EcodConv->text();
    const std::pair<const char*, const QLineEdit*> campos[] = {
        {". Funcionário: ", EFuncionario}, {". Matrícula: ", EMatricula}, {". Órgão: ", ENumOrg},
        {". Unid. Orç.: ", ENUM_UO},       {". Setor: ", ESetor},          {". Lotação: ", ELotacao},
        {". Departamento: ", EDepto},      {". Cargo: ", ECargo},          {". Fonte: ", Efonte}};
    // Adds a filter only if its field exists on the form and has text. With just sector 15 filled
    // in, the sentence ends in ". Setor: 15"; with no filter it ends at the agreement code.
    for (const auto& [titulo, e] : campos)
        if (e && !e->text().isEmpty())
            op += QString::fromUtf8(titulo) + e->text();
    return op;
}

// Builds the history's metadata from three columns of at least ten characters: registration,
// agency number and sector number. Registration 123, agency 2 and sector 15 start at positions 0,
// 10 and 20.
QString TFrmFiltroPagamentoHsbc::metadados()
{
    using pagamentohsbc_impl::dez;
    const QString pessoa = EFuncionario->text().trimmed();
    if (!pessoa.isEmpty()) {
        FuncaoGeral::QryTemp q(db().tx);
        // One person may have several bonds; the order by CODIGO makes the choice repeatable,
        // taking the registration of the bond with the lowest code. The person's code is passed as
        // an integer parameter, not joined to the SQL text.
        FuncaoGeral::SelectSQL(q,
                               QStringLiteral("SELECT FIRST 1 MATRICULA FROM VINCULOS_FUNCIONARIO WHERE CD_FUNCIONA = :P "
                                              "ORDER BY CODIGO"),
                               {{QStringLiteral("P"), FuncaoGeral::ParamInteiro(pessoa)}}, false, context().env);
        if (q.next())
            m_metaFunc = q.value(0).toString();
    }
    if (!ENumOrg->text().isEmpty())
        m_metaOrgao = ENumOrg->text();
    if (!ENum_Setor->text().isEmpty())
        m_metaSetor = ENum_Setor->text();
    return dez(m_metaFunc) + dez(m_metaOrgao) + dez(m_metaSetor);
}

void TFrmFiltroPagamentoHsbc::BTNOKClick()
{
    using namespace pagamentohsbc_impl;
    // Ignores a click while a run is in progress, so that two remittances do not overlap.
    if (rodando())
        return;
    // The qualified call goes straight to this base version, past any override in
    // TFrmFiltroPagamentoBanco.
    ui::TFrmFiltroBase::BTNOKClick();
    if (!camposValidos())
        return;
    const SelecaoRemessa s = selecao();
    FuncaoGeral::DbCtx c = db();
    const QString arquivo = caminho->text().trimmed();
    // A folder that does not exist yet is made, with its missing parents.
    const QString pasta = QFileInfo(arquivo).absolutePath();
    // mkpath() also succeeds when the folder is already there, so false means it could not be
    // made. This comes before the run, so the folder remains even if no file is then generated.
    if (!QDir().mkpath(pasta)) {
        erro(kPasta + pasta);
        return;
    }
    const OpcoesPagamentoHsbc o = opcoes();
    const EntidadePagadora entidade = entidadePagadora(c);
    // Worked out before the run because it may query the database; the callback then carries the
    // finished text by value.
    const QString meta = metadados();
    ExecucaoRemessa e;
    e.selecao = s;
    e.arquivo = arquivo;
    e.origem = origemRemessa(*this, s.banco);  // a payroll already sent is asked first
    e.incluirZerados = true;
    e.formato = [o, entidade] { return formatoHsbc(o, entidade); };
    // The sentence and the account are read from the fields when the callback runs, while the
    // selection and metadata are copies taken earlier. Date and time are taken once, so the text
    // and the columns agree.
    e.historico = [this, s, meta](db::Transaction& tx) {
        const QDate hoje = QDate::currentDate();
        const QTime agora = QTime::currentTime();
        FuncaoGeral::preencheHistoricoRegistros(tx, context().dm->operatorName(), meta, s.filtro.ano + s.filtro.mes,
                                                agenciaDe(Eagencia) + u' ' + contaDe(Econta) + u' ' + EcodConv->text(),
                                                textoOperacao(hoje, agora), QString(), agora, hoje,
                                                FuncaoGeral::Confirmacao::Nenhuma);
    };
    TDm* dm = context().dm;
    e.confirmar = [dm] { dm->commitRetaining(); };
    // The execution is moved into the call and is not usable afterwards; an empty result ends the
    // click without a message from here.
    const std::optional<ResultadoRemessa> r = rodar(c, std::move(e));
    if (!r)
        return;
    // A negative net pay is reported as an error, an empty payroll as information and a
    // cancellation as a plain message; none of the three reaches the summary.
    switch (r->situacao) {
    case ResultadoRemessa::Situacao::Negativo:
        erro(kNegativo);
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
    mostrarSumario(s, *r);
}

// The summary form is a local object, destroyed on return, so whoever shows it through
// mostrarResumo must be done with it by then. If mostrarResumo is not set, the totals are prepared
// but not displayed.
void TFrmFiltroPagamentoHsbc::mostrarSumario(const SelecaoRemessa& s, const ResultadoRemessa& r)
{
    TFrmResPAg resumo(this);
    prepararResumo(resumo, s);
    resumo.parametros.tipocont = QStringLiteral("REMPAGHSBC");
    resumo.mostrarTotais(r.total, r.linhas);
    if (mostrarResumo)
        mostrarResumo(resumo);
}

} // namespace bank::forms
