/*
 * Builds the filter dialogs of three payment guides and turns the operator's choices into a
 * grouped query and a report. GPS and GPM share a base with the entity, grouping and bank fields;
 * the DARF form has the bank alone and stands on the general filter directly. In each form OK runs
 * the general filter's handler first, then collects the parameters, runs the statement and hands
 * report and rows to mostrarRelatorio. A refusal shows a message and throws data::Abort, which
 * skips the steps after it.
 */
#include "federal/forms/TFrmFiltroRptGuias.h"

#include "federal/reports/TRptGuias.h"

#include "data/AppErrors.h"
#include "data/PatronalRegimeProprio.h"
#include "data/FuncaoGeralLookupsDb.h"
#include "data/TDm.h"
#include "ui/CampoData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace federal::forms {

namespace {
namespace frmguias_impl {

const QString kConsultaVazia = QStringLiteral("Essa consulta não retornou nenhum registro.");

// Makes the bank edit of the three forms, turned to upper case while typed. setText does not emit
// textEdited, so the handler cannot call itself; it does move the cursor to the end, so the
// position is saved and put back.
QLineEdit* campoBanco(QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QStringLiteral("EBanco"));
    e->setMaxLength(3);
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
    return e;
}

// Hides the combo's parent, so everything else in that container goes with it. A null or
// parentless combo is left as it is.
void esconderOrdem(QComboBox* ordem)
{
    if (ordem && ordem->parentWidget())
        ordem->parentWidget()->hide();
}

} // namespace frmguias_impl
} // namespace

// ------------------------------------------------------------ shared

TFrmFiltroRptGuia::TFrmFiltroRptGuia(ui::FiltroBaseContext context, bool gpm, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    mostrarRelatorio = [this](const report::Report& r, const report::DataSource& rows) {
        report::PreviewDialog::preview(r, rows, this);
    };
    frmguias_impl::esconderOrdem(CBBORDEM);
    auto* area = areaPropria();
    // Kept as a member because the GPM form adds cells to this grid: the free place at row 2,
    // column 2 and a new column 4.
    m_grade = new QGridLayout(area);
    m_grade->setContentsMargins(0, 0, 0, 0);

    CBBEntidades = new QComboBox(area);
    CBBEntidades->setObjectName(QStringLiteral("CBBEntidades"));
    CBBEntidades->setMinimumWidth(260);
    CBBTIPO = new QComboBox(area);
    CBBTIPO->setObjectName(QStringLiteral("CBBTIPO"));
    // parametros finds the grouping from the entry's text, not its index, so each text listed here
    // has to be one agrupamentoDoTexto knows.
    CBBTIPO->addItems(gpm ? opcoesAgrupamentoGpm() : opcoesAgrupamentoGps());
    CBBTIPO->setCurrentIndex(0);
    EBanco = frmguias_impl::campoBanco(area);
    cbExibirFiltros = new QCheckBox(QStringLiteral("E&xibir Filtros"), area);
    cbExibirFiltros->setObjectName(QStringLiteral("cbExibirFiltros"));

    auto rotulo = [area](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, area);
        l->setBuddy(buddy);
        return l;
    };
    m_grade->addWidget(rotulo(QStringLiteral("En&tidade"), CBBEntidades), 0, 0);
    m_grade->addWidget(CBBEntidades, 0, 1, 1, 3);
    m_grade->addWidget(rotulo(QStringLiteral("T&ipo "), CBBTIPO), 1, 0);
    m_grade->addWidget(CBBTIPO, 1, 1);
    m_grade->addWidget(rotulo(QStringLiteral("Ban&co"), EBanco), 1, 2);
    m_grade->addWidget(EBanco, 1, 3);
    m_grade->addWidget(cbExibirFiltros, 2, 0, 1, 2);

    // The entities in the order the database keeps them; the default one preselected
    // (with several, the last one read).
    CBBEntidades->addItem(QString(), QVariant());
    ui::runGuarded(
        [this] {
            // The plain name would mean the constructor's parameter, already moved from, hence
            // this->. Without a connection the combo keeps just its empty entry, and parametros
            // then refuses OK.
            if (!this->context().dm || !this->context().dm->isMainConnected())
                return;
            auto q = FuncaoGeral::fgdb::Abrir(db(),
                                              QStringLiteral("SELECT CODIGO, RAZAO_SOCIAL, ENT_PADRAO FROM ENTIDADE "
                                                             "ORDER BY CODIGO"),
                                              {});
            // Entry 0 is the empty one, so a real entity has index 1 or more. If the second and
            // fourth rows read carry "S", padrao goes to 2, then 4, and the fourth stays selected.
            int padrao = -1;
            while (q->next()) {
                CBBEntidades->addItem(q->value(QStringLiteral("RAZAO_SOCIAL")).toString().trimmed(),
                                      QVariant::fromValue<qlonglong>(q->value(QStringLiteral("CODIGO")).toInt()));
                if (q->value(QStringLiteral("ENT_PADRAO")).toString().trimmed() == QLatin1String("S"))
                    padrao = CBBEntidades->count() - 1;
            }
            if (padrao > 0)
                CBBEntidades->setCurrentIndex(padrao);
        },
        this->context().errorHandler);
}

TFrmFiltroRptGuia::~TFrmFiltroRptGuia() = default;

// Gathers what consultaGuia needs for the given view. The one refusal made here is a missing
// entity, so both callers run the base OK handler before it.
ParametrosGuia TFrmFiltroRptGuia::parametros(ViewGuia view)
{
    ParametrosGuia p;
    p.view = view;
    p.escolhas = escolhas();
    p.agrupamento = agrupamentoDoTexto(CBBTIPO->currentText());
    // The setting as it stands now, not as the form opened.
    {
        FuncaoGeral::QryTemp q(db().tx);
        q.open(QStringLiteral("SELECT FIRST 1 REL_ORG_UO_FON_SET FROM PARAMS_SYSTEM ORDER BY CODIGO"));
        p.numerado = q.next() && !q.isNull(QStringLiteral("REL_ORG_UO_FON_SET"))
                     && q.value(QStringLiteral("REL_ORG_UO_FON_SET")).toInt() != 0;
    }
    // The bank field counts only under the basic filter; with the advanced one p.banco keeps its
    // default even if text was typed.
    if (!p.escolhas.avancado)
        p.banco = EBanco->text().trimmed();
    const QVariant ent = CBBEntidades->currentData();
    // Only the empty entry holds an invalid QVariant; an entity's entry holds its code.
    if (!ent.isValid()) {
        aviso(QStringLiteral("Selecione a entidade."));
        CBBEntidades->setFocus();
        throw data::Abort();
    }
    p.entidade = ent.toLongLong();
    return p;
}

// Runs the statement for p and shows the result. The report's options are gathered in between, and
// an exception there keeps the preview from opening.
void TFrmFiltroRptGuia::emitir(const ParametrosGuia& p, bool gpm, bool decimo, const QByteArray& logo)
{
    data::CondicaoFiltro c;
    try {
        c = consultaGuia(p);
    } catch (const data::FiltroBaseErro& e) {
        aviso(e.message());
        throw data::Abort();
    }
    FuncaoGeral::QryTemp q(db().tx);
    FuncaoGeral::SelectSQL(q, c.sql, c.params, true, db().env);
    // The rows are taken out before the query is closed, since the preview uses them afterwards.
    const report::DataSource linhas = reports::linhasGuia(q);
    q.close();

    reports::OpcoesGuia o;
    o.agrupamento = p.agrupamento;
    o.competencia = gpm ? competenciaGpm(p.escolhas.ano, p.escolhas.mes, decimo)
                        : competenciaGps(p.escolhas.ano, p.escolhas.mes, decimo);
    // Each flag is true only under the basic filter with a code chosen. All three go to
    // linhaFiltroGuia whatever the grouping, but the names are copied just for Geral: with orgao
    // and fonte chosen, orgaoFiltro and fonteFiltro are filled and setorFiltro keeps its default.
    const bool comOrgao = !p.escolhas.avancado && !p.escolhas.orgao.isEmpty();
    const bool comSetor = !p.escolhas.avancado && !p.escolhas.setor.isEmpty();
    const bool comFonte = !p.escolhas.avancado && !p.escolhas.fonte.isEmpty();
    o.linhaFiltro = linhaFiltroGuia(p.agrupamento, comOrgao, comSetor, comFonte);
    if (p.agrupamento == AgrupamentoGuia::Geral) {
        if (comOrgao)
            o.orgaoFiltro = Lorgao->text().trimmed();
        if (comSetor)
            o.setorFiltro = LSetor->text().trimmed();
        if (comFonte)
            o.fonteFiltro = LFonte->text().trimmed();
    }
    if (cbExibirFiltros->isChecked()) {
        QStringList marcados;
        for (int i = 0; i < CLBVinculo->count(); ++i)
            if (CLBVinculo->item(i)->checkState() == Qt::Checked)
                marcados << CLBVinculo->item(i)->text();
        o.vinculos = memoVinculos(marcados, gpm ? 20 : 25);
    }
    o.logo = logo;
    if (gpm) {
        // The bonds whose bond type keeps them out of the employer share, said on the guide.
        try {
            // Builds a second filter from the same selections, which may be refused just as in
            // consultaGuia, so it gets the same handling.
            o.foraDaPatronal = data::avisoForaDaPatronal(
                data::tiposForaDaPatronal(db().tx, data::filtroBase(p.escolhas, data::FiltroSobre::Folha, true)));
        } catch (const data::FiltroBaseErro& e) {
            aviso(e.message());
            throw data::Abort();
        }
    }
    // An empty result opens the preview without a guide.
    mostrarRelatorio(gpm ? reports::TrptGPMFolha::definicao(o) : reports::TrptGPS::definicao(o), linhas);
}

// ------------------------------------------------------------ GPS

TFrmFiltroRptGPSFolha::TFrmFiltroRptGPSFolha(ui::FiltroBaseContext context, QWidget* parent)
    : TFrmFiltroRptGuia(std::move(context), false, parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptGPSFolha"));
    setWindowTitle(QStringLiteral("Emissão de GPS"));
}

TFrmFiltroRptGPSFolha::~TFrmFiltroRptGPSFolha() = default;

void TFrmFiltroRptGPSFolha::BTNOKClick()
{
    // Goes first: if it throws, no parameter is read and no query runs.
    ui::TFrmFiltroBase::BTNOKClick();
    const ParametrosGuia p = parametros(ViewGuia::Gps);
    const bool decimo = folhaDecimoFinal(db().tx, p.escolhas.ano, p.escolhas.mes, p.escolhas.tipoFolha);
    emitir(p, false, decimo, {});
}

// ------------------------------------------------------------ GPM

TFrmFiltroRptGPMFolha::TFrmFiltroRptGPMFolha(ui::FiltroBaseContext context, QWidget* parent)
    : TFrmFiltroRptGuia(std::move(context), true, parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptGPMFolha"));
    setWindowTitle(QStringLiteral("Emissão de GPM"));
    auto* area = areaPropria();
    CBParcFinal = new QCheckBox(QStringLiteral("&Parcela Final ?"), area);
    CBParcFinal->setObjectName(QStringLiteral("CBParcFinal"));
    CBParcFinal->hide();
    m_grade->addWidget(CBParcFinal, 2, 2, 1, 2);

    auto* periodo = new QGroupBox(QStringLiteral("Período de Admissão"), area);
    auto* h = new QHBoxLayout(periodo);
    deInicio = new ui::CampoData(periodo);
    deInicio->setObjectName(QStringLiteral("deInicio"));
    deFim = new ui::CampoData(periodo);
    deFim->setObjectName(QStringLiteral("deFim"));
    auto* lIni = new QLabel(QStringLiteral("I&nício"), periodo);
    lIni->setBuddy(deInicio);
    auto* lFim = new QLabel(QStringLiteral("&Fim"), periodo);
    lFim->setBuddy(deFim);
    h->addWidget(lIni);
    h->addWidget(deInicio);
    h->addWidget(lFim);
    h->addWidget(deFim);
    m_grade->addWidget(periodo, 0, 4, 3, 1);

    // Setting the type when the form opens leaves the box hidden: only the operator's choice runs this.
    connect(CBBTIPOFOLHA, qOverload<int>(&QComboBox::activated), this, [this](int) { CBBTIPOFOLHAChange(); });
    ui::runGuarded(
        [this] {
            // m_basePmss13 is read once, here, and stays false without a connection, a row or an
            // "S"; the numbering setting in parametros is read again at each OK.
            if (!this->context().dm || !this->context().dm->isMainConnected())
                return;
            auto q = FuncaoGeral::fgdb::Abrir(
                db(), QStringLiteral("SELECT FIRST 1 BASE_PMSS13 FROM PARAMS_SYSTEM ORDER BY CODIGO"), {});
            if (q->next())
                m_basePmss13 = q->value(0).toString().trimmed() == QLatin1String("S");
        },
        this->context().errorHandler);
}

TFrmFiltroRptGPMFolha::~TFrmFiltroRptGPMFolha() = default;

// BTNOKClick reads the tick without looking at visibility, so leaving "D" has to clear it, or a
// hidden tick would count as a final instalment for another payroll type.
void TFrmFiltroRptGPMFolha::CBBTIPOFOLHAChange()
{
    const bool decimo = escolhas().tipoFolha == QLatin1String("D");
    CBParcFinal->setChecked(decimo);
    CBParcFinal->setVisible(decimo);
}

// Adds to the GPS path the check of the final instalment, the admission period and the entity's
// logo. The instalment is checked before parametros, so its message comes ahead of the one about a
// missing entity.
void TFrmFiltroRptGPMFolha::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const data::FiltroBaseEscolhas e = escolhas();
    const bool final = CBParcFinal->isChecked();
    const QString erro = conferirParcelaFinal(final, tipoDecimoPrimeiraLinha(db().tx, e.ano, e.mes, e.tipoFolha));
    if (!erro.isEmpty()) {
        aviso(erro, data::MessageSink::Icon::Error);
        throw data::Abort();
    }
    // The Gpm13 view needs all three conditions: type "D" with the box ticked but BASE_PMSS13 "N"
    // still uses ViewGuia::Gpm.
    const bool decimo13 = e.tipoFolha == QLatin1String("D") && final && m_basePmss13;
    ParametrosGuia p = parametros(decimo13 ? ViewGuia::Gpm13 : ViewGuia::Gpm);
    // The period counts only when both dates are filled and valid; with a start date alone neither
    // bound is set and no message is shown.
    if (!deInicio->vazio() && deInicio->valida() && !deFim->vazio() && deFim->valida()) {
        p.admissaoInicio = deInicio->data();
        p.admissaoFim = deFim->data();
    }
    QByteArray logo;
    {
        FuncaoGeral::QryTemp q(db().tx);
        // parametros never returns without entidade set, and this dereference relies on it, so the
        // query has to stay below that call.
        q.open(QStringLiteral("SELECT LOGO_IPM FROM ENTIDADE WHERE CODIGO = :C"),
               {{QStringLiteral("C"), db::Value(*p.entidade)}});
        if (q.next() && !q.isNull(QStringLiteral("LOGO_IPM")))
            logo = q.value(QStringLiteral("LOGO_IPM")).toBytes();
    }
    // Not the same as decimo13: that one picks the view, this one the competence printed on the
    // guide.
    const bool decimo = folhaDecimoFinal(db().tx, e.ano, e.mes, e.tipoFolha);
    emitir(p, true, decimo, logo);
}

// ------------------------------------------------------------ DARF

TFrmFiltroRptDarf::TFrmFiltroRptDarf(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptDarf"));
    setWindowTitle(QStringLiteral("DARF"));
    mostrarRelatorio = [this](const report::Report& r, const report::DataSource& rows) {
        report::PreviewDialog::preview(r, rows, this);
    };
    auto* area = areaPropria();
    auto* h = new QHBoxLayout(area);
    h->setContentsMargins(0, 0, 0, 0);
    EBanco = frmguias_impl::campoBanco(area);
    auto* l = new QLabel(QStringLiteral("Ban&co"), area);
    l->setBuddy(EBanco);
    h->addWidget(l);
    h->addWidget(EBanco);
    h->addStretch(1);
    PCFiltros->setCurrentWidget(TsFiltroBasico);
}

TFrmFiltroRptDarf::~TFrmFiltroRptDarf() = default;

// Checks the bank itself, asks for no entity, and ends an empty result with a message where GPS
// and GPM would open an empty preview.
void TFrmFiltroRptDarf::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const data::FiltroBaseEscolhas e = escolhas();
    QString banco;
    if (!e.avancado) {
        // No value means the text was not accepted as a bank code. Under the advanced filter the
        // field is not checked at all and banco stays empty.
        const auto b = bancoDarf(EBanco->text());
        if (!b) {
            aviso(data::mensagemCodigoInvalido(QStringLiteral("banco"), EBanco->text().trimmed()));
            EBanco->setFocus();
            throw data::Abort();
        }
        banco = *b;
    }
    data::CondicaoFiltro c;
    try {
        c = consultaDarf(e, banco);
    } catch (const data::FiltroBaseErro& erro) {
        aviso(erro.message());
        throw data::Abort();
    }
    FuncaoGeral::QryTemp q(db().tx);
    FuncaoGeral::SelectSQL(q, c.sql, c.params, true, db().env);
    const report::DataSource linhas = reports::linhasGuia(q);
    q.close();
    if (linhas.isEmpty()) {
        mensagem(frmguias_impl::kConsultaVazia);
        throw data::Abort();
    }
    // The assessment period and the due date both come from the year and month chosen, not from
    // the rows.
    const int ano = e.ano.toInt();
    const int mes = e.mes.toInt();
    mostrarRelatorio(reports::TRptDarf::definicao(periodoApuracaoDarf(ano, mes), vencimentoDarf(ano, mes)), linhas);
}

} // namespace federal::forms
