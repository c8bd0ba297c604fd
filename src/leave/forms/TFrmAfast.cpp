#include "leave/forms/TFrmAfast.h"

#include "leave/Afastamentos.h"
#include "leave/forms/ApoioFormularios.h"

#include "data/FiltroBase.h"
#include "data/TDm.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "registers/forms/EstruturaFormsSupport.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace leave::forms {

namespace {
const QString kAfastMatricula = QStringLiteral("MATRICULA");
const QString kAfastCodigo = QStringLiteral("COD_AFAST");
const QString kAfastPagInst = QStringLiteral("PAG_INST");
} // namespace

TFrmAfast::TFrmAfast(registers::forms::RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoAfast(), std::move(env), parent)
{
    for (QGroupBox* box : dataArea()->findChildren<QGroupBox*>())
        if (box->title() == QLatin1String("Dados do afastamento"))
            m_grupoDados = box;

    // The history of the bond's leaves, below the data.
    const Historico h = criarHistorico(
        this, QStringLiteral(" Histórico de Afastamentos "),
        QStringLiteral("select CODIGO, T_AFAST, DATA_INICIAL, DATA_FINAL from AFASTAMENTO "
                       "where MATRICULA = :MATRICULA order by DATA_INICIAL, CODIGO"),
        {QStringLiteral("T_AFAST"), QStringLiteral("DATA_INICIAL"), QStringLiteral("DATA_FINAL")},
        {QStringLiteral("Motivo"), QStringLiteral("Data Inicial"), QStringLiteral("Data Final")},
        [this] { historicoEscolhido(); });
    m_historico = h.dataset;
    m_grupoHistorico = h.grupo;
    m_gridHistorico = h.grid;

    // The bond edit: the name of the registration padded to seven, padded in place when left.
    registers::forms::completarAoSair(this, kAfastMatricula, 7);
    nomeVinculoAoDigitar(this, kAfastMatricula);

    for (const QString& campo : {QStringLiteral("COD_MOV_SEFIP"), QStringLiteral("COD_RET_SEFIP")})
        if (auto* lista = qobject_cast<QComboBox*>(control(campo)))
            dicasSefip(lista);

    connect(dataSource(0), &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (!f || f->name() == kAfastCodigo || f->name() == kAfastMatricula)
            atualizaInstituto();
        if (!f && !dataset(0)->isEditing())
            run([this] { exibeafastamento(); });
    });
    connect(dataSource(0), &ui::DataSource::stateChanged, this, [this] { ajustaEstado(); });

    run([this] {
        exibeafastamento();
        atualizaInstituto();
    });
    ajustaEstado();
    BTNnovo->setFocus();
}

TFrmAfast::~TFrmAfast()
{
    // The base's data source outlives this part of the form: nothing of it reaches it any more.
    if (ui::DataSource* fonte = dataSource(0))
        fonte->disconnect(this);
}

QWidget* TFrmAfast::caixaInstituto() const
{
    return control(kAfastPagInst);
}

QString TFrmAfast::matriculaAtual() const
{
    ds::Dataset* d = dataset(0);
    if (!d || !d->isActive() || d->isEmpty())
        return {};
    return d->fieldByName(kAfastMatricula).asString().trimmed();
}

void TFrmAfast::dicasSefip(QComboBox* lista)
{
    for (int i = 0; i < lista->count(); ++i)
        if (!lista->itemText(i).isEmpty())
            lista->setItemData(i, QStringLiteral("Hint for: ") + lista->itemText(i), Qt::ToolTipRole);
    // The chosen item's text becomes the list's hint.
    connect(lista, &QComboBox::currentIndexChanged, lista, [lista](int) { lista->setToolTip(lista->currentText()); });
    lista->setToolTip(lista->currentText());
}

void TFrmAfast::exibeafastamento()
{
    const QString m = matriculaAtual();
    m_historico->close();
    if (m.isEmpty())
        return;
    m_historico->setParam(QStringLiteral("MATRICULA"), m);
    m_historico->open();
    m_gridHistorico->setColumnWidth(0, 300);
    m_gridHistorico->setColumnWidth(1, 90);
}

void TFrmAfast::atualizaInstituto()
{
    QWidget* caixa = caixaInstituto();
    if (!caixa)
        return;
    bool mostra = false;
    run([&] {
        ds::Dataset* d = dataset(0);
        if (!d || !d->isActive() || d->isEmpty())
            return;
        const QString matricula = data::matriculaSete(d->fieldByName(kAfastMatricula).asString().trimmed());
        mostra = mostraPagamentoInstituto(dm().VADIravid, matricula, d->fieldByName(kAfastCodigo).asString());
        if (!mostra && d->isEditing() && d->fieldByName(kAfastPagInst).asString() == QLatin1String("S"))
            d->fieldByName(kAfastPagInst).setAsString(QStringLiteral("N"));
    });
    setFieldVisible(kAfastPagInst, mostra);
}

void TFrmAfast::ajustaEstado()
{
    const bool editando = dataset(0) && dataset(0)->isEditing();
    if (m_grupoHistorico)
        m_grupoHistorico->setEnabled(!editando);
    if (m_grupoDados)
        m_grupoDados->setEnabled(editando);
}

void TFrmAfast::BTNnovoClick()
{
    run([this] {
        if (!newRecord())
            return;
        m_historico->close();
        focusField(kAfastMatricula);
    });
}

void TFrmAfast::BTNSalvarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d || !d->isEditing())
            return;
        dataSource(0)->updateRecord();

        // 1. The bond's person.
        const QString matricula = d->fieldByName(kAfastMatricula).asString().trimmed();
        VinculoAfast vinculo;
        if (!matricula.isEmpty()) {
            vinculo = vinculoAfast(dm().VADIravid, matricula);
            if (vinculo.cdFunciona != 0)
                d->fieldByName(QStringLiteral("CD_FUNCIONA")).setValue(vinculo.cdFunciona);
            else
                d->fieldByName(QStringLiteral("CD_FUNCIONA")).clear();
        }
        // 2. The type's description as it is now (the column holds 50 characters).
        const QString codigo = d->fieldByName(kAfastCodigo).asString().trimmed();
        const db::Value descricao =
            codigo.isEmpty() ? db::Value()
                             : db::scalar(dm().VADIravid,
                                          QStringLiteral("select DESCRICAO from TIPO_AFAST where lpad(CODIGO, 2, '0') = :C"),
                                          {{QStringLiteral("C"), codigo}});
        if (descricao.isNull())
            d->fieldByName(QStringLiteral("T_AFAST")).clear();
        else
            d->fieldByName(QStringLiteral("T_AFAST")).setAsString(descricao.toString().left(50));
        // 3. Not before the admission.
        const QDate inicio = d->fieldByName(QStringLiteral("DATA_INICIAL")).value().toDate();
        if (inicio.isValid() && vinculo.admissao.isValid() && inicio < vinculo.admissao) {
            messages().show(kTituloCadastroAfast, kMsgAfastAntesAdmissao, data::MessageSink::Icon::Warning);
            return;
        }
        // 4. The flags.
        ds::Field& ferias = d->fieldByName(QStringLiteral("FERIAS"));
        ferias.setAsString(ferias.asString() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N"));
        QWidget* caixa = caixaInstituto();
        const bool instituto = caixa && caixa->isVisibleTo(this) && d->fieldByName(kAfastPagInst).asString() == QLatin1String("S");
        d->fieldByName(kAfastPagInst).setAsString(instituto ? QStringLiteral("S") : QStringLiteral("N"));
        // 5 and 6. The required fields, post, commit; the leave and its history shown.
        if (!saveCurrent())
            return;
        exibeafastamento();
        atualizaInstituto();
        BTNnovo->setFocus();
    });
}

void TFrmAfast::BTNCancelarClick()
{
    run([this] {
        cancelRecord();
        dm().commitRetaining();
        exibeafastamento();
        atualizaInstituto();
    });
}

void TFrmAfast::BTNExcluirClick()
{
    TfrmCadastro::BTNExcluirClick();
    run([this] {
        exibeafastamento();
        atualizaInstituto();
    });
}

void TFrmAfast::BTNLocalizarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (d->isEditing())
            return;
        const std::optional<db::Value> escolha = runSearch(QStringLiteral("cdsFindVincFuncAfast"), kAfastMatricula);
        if (!escolha)
            return;
        reabrir(*d, QStringLiteral("SELECT * FROM AFASTAMENTO WHERE MATRICULA = :MATRICULA"), kAfastMatricula, *escolha);
        exibeafastamento();
        atualizaInstituto();
    });
}

void TFrmAfast::historicoEscolhido()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (d->isEditing() || !m_historico->isActive() || m_historico->isEmpty())
            return;
        const db::Value codigo = m_historico->fieldByName(QStringLiteral("CODIGO")).value();
        reabrir(*d, QStringLiteral("SELECT * FROM AFASTAMENTO WHERE CODIGO = :CODIGO"), QStringLiteral("CODIGO"), codigo);
        atualizaInstituto();
    });
}

} // namespace leave::forms
