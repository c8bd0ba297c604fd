#include "leave/forms/TFrmRescisao.h"

#include "leave/CalculoRescisao.h"
#include "leave/forms/ApoioFormularios.h"
#include "leave/forms/TFrmTermoRescisao.h"
#include "leave/reports/TRptRescisaoModelo2.h"

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "registers/forms/EstruturaFormsSupport.h"
#include "ui/DataSource.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace leave::forms {

namespace rescisao_form {

const QString kMatricula = QStringLiteral("MATRICULA");
const QString kListaDesligados = QStringLiteral("cdsFinDVincFuncDesligados");

QString texto(const ds::Dataset& d, const char* campo)
{
    return d.fieldByName(QString::fromLatin1(campo)).asString().trimmed();
}

// The code of a combo item ('1' of "1 - Trabalhado"), empty when none is chosen.
QString codigoDoItem(const QComboBox* c)
{
    return c->currentIndex() >= 0 ? c->currentText().left(1) : QString();
}

// The same as stored: null when none is chosen.
db::Value codigoItem(const QComboBox* c)
{
    const QString t = codigoDoItem(c);
    return t.isEmpty() ? db::Value() : db::Value(t);
}

} // namespace rescisao_form

using namespace rescisao_form;

TFrmRescisao::TFrmRescisao(registers::forms::RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoRescisao(), env, parent)
{
    motores = calculation::motoresDoPrograma();
    auto* area = qobject_cast<QVBoxLayout*>(dataArea()->layout());

    auto* dados = new QGroupBox(dataArea());
    dados->setObjectName(QStringLiteral("GBRescisao"));
    auto* form = new QFormLayout(dados);
    LDataAdmiss = new QLabel(dados);
    LDataAdmiss->setObjectName(QStringLiteral("LDataAdmiss"));
    form->addRow(QStringLiteral("Data de Admissão"), LDataAdmiss);
    CBBTIPO_RESC = new QComboBox(dados);
    CBBTIPO_RESC->setObjectName(QStringLiteral("CBBTIPO_RESC"));
    CBBTIPO_RESC->addItems(itensTipoRescisao());
    CBBTIPO_RESC->setCurrentIndex(-1);
    form->addRow(QStringLiteral("Tipo de Rescisão"), CBBTIPO_RESC);
    CBBT_Aviso = new QComboBox(dados);
    CBBT_Aviso->setObjectName(QStringLiteral("CBBT_Aviso"));
    CBBT_Aviso->addItems(itensAvisoPrevio());
    CBBT_Aviso->setCurrentIndex(-1);
    form->addRow(QStringLiteral("Tipo de Aviso Prévio"), CBBT_Aviso);
    LRegraRescisao = new QLabel(dados);
    LRegraRescisao->setObjectName(QStringLiteral("LRegraRescisao"));
    // Wraps within the form's width instead of widening it.
    LRegraRescisao->setWordWrap(true);
    LRegraRescisao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LRegraRescisao->setVisible(false);
    form->addRow(LRegraRescisao);
    LPeriodosVencidos = new QLabel(dados);
    LPeriodosVencidos->setObjectName(QStringLiteral("LPeriodosVencidos"));
    LPeriodosVencidos->setWordWrap(true);
    LPeriodosVencidos->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LPeriodosVencidos->setVisible(false);
    form->addRow(LPeriodosVencidos);
    for (QComboBox* c : {CBBTIPO_RESC, CBBT_Aviso})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { mostrarRegra(); });

    auto* folha = new QGroupBox(QStringLiteral("Folha em que será paga "), dados);
    folha->setObjectName(QStringLiteral("GBFolha"));
    auto* linha = new QHBoxLayout(folha);
    linha->addWidget(new QLabel(QStringLiteral("Ano"), folha));
    EAno = new QLineEdit(folha);
    EAno->setObjectName(QStringLiteral("EAno"));
    EAno->setMaxLength(4);
    EAno->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), EAno));
    EAno->setMaximumWidth(60);
    linha->addWidget(EAno);
    linha->addWidget(new QLabel(QStringLiteral("Mês"), folha));
    CBMes_ref = new QComboBox(folha);
    CBMes_ref->setObjectName(QStringLiteral("CBMes_ref"));
    CBMes_ref->addItems(itensMesRescisao());
    CBMes_ref->setCurrentIndex(-1);
    linha->addWidget(CBMes_ref);
    linha->addStretch(1);
    form->addRow(folha);
    if (area)
        area->addWidget(dados);
    // The dismissal date is the bond's: the form says beside it where it is typed.
    if (QWidget* deslig = control(QStringLiteral("DATA_DESLIG"))) {
        deslig->setToolTip(kOrigemDataDesligamento);
        auto* linhas = qobject_cast<QFormLayout*>(deslig->parentWidget()->layout());
        int linha = -1;
        QFormLayout::ItemRole papel;
        if (linhas)
            linhas->getWidgetPosition(deslig, &linha, &papel);
        if (linha >= 0) {
            const QFormLayout::TakeRowResult tirada = linhas->takeRow(linha);
            QWidget* rotulo = tirada.labelItem ? tirada.labelItem->widget() : nullptr;
            delete tirada.labelItem;
            delete tirada.fieldItem;
            auto* painel = new QWidget(deslig->parentWidget());
            painel->setObjectName(QStringLiteral("PDataDeslig"));
            auto* lado = new QHBoxLayout(painel);
            lado->setContentsMargins(0, 0, 0, 0);
            deslig->setMaximumWidth(110);
            LOrigemDeslig = new QLabel(kOrigemDataDesligamento, painel);
            LOrigemDeslig->setObjectName(QStringLiteral("LOrigemDeslig"));
            // Wraps within the form's width instead of widening it.
            LOrigemDeslig->setWordWrap(true);
            LOrigemDeslig->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            LOrigemDeslig->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            lado->addWidget(deslig, 0, Qt::AlignTop);
            lado->addWidget(LOrigemDeslig, 1);
            if (rotulo)
                linhas->insertRow(linha, rotulo, painel);
            else
                linhas->insertRow(linha, painel);
        }
    }

    const Historico h = criarHistorico(this, QStringLiteral(" Histórico de Rescisões "), sqlHistoricoRescisoes(),
                                       {QStringLiteral("DTA_ADMISS"), QStringLiteral("DATA_DESLIG")},
                                       {QStringLiteral("Dta. Admissão"), QStringLiteral("Dta. Desligamento")},
                                       [this] { historicoEscolhido(); });
    m_historico = h.dataset;
    m_grupoHistorico = h.grupo;
    m_gridHistorico = h.grid;
    m_gridHistorico->setObjectName(QStringLiteral("DBGVis"));

    registers::forms::completarAoSair(this, kMatricula, 7);
    nomeVinculoAoDigitar(this, kMatricula);
    // The bond typed (and padded) or chosen with F2: its admission and rescissions shown.
    connect(dataSource(0), &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (f && f->name() == kMatricula && dataset(0)->isEditing())
            run([this] { mostrar(false); });
    });
    connect(dataSource(0), &ui::DataSource::stateChanged, this, [this] {
        if (m_grupoHistorico)
            m_grupoHistorico->setEnabled(!dataset(0)->isEditing());
    });

    BtnCalcularRescisao = new QPushButton(QStringLiteral("Calcular Rescisão"), Panel4);
    BtnCalcularRescisao->setObjectName(QStringLiteral("TBXButton2"));
    BtnGerarTRCT = new QPushButton(QStringLiteral("Gerar TRCT"), Panel4);
    BtnGerarTRCT->setObjectName(QStringLiteral("bsSkinButton1"));
    if (auto* botoes = qobject_cast<QHBoxLayout*>(Panel4->layout())) {
        botoes->insertWidget(1, BtnCalcularRescisao);
        botoes->insertWidget(2, BtnGerarTRCT);
    }
    for (QPushButton* b : {BtnCalcularRescisao, BtnGerarTRCT})
        b->setAutoDefault(false);
    connect(BtnCalcularRescisao, &QPushButton::clicked, this, [this] { TBXButton2Click(); });
    connect(BtnGerarTRCT, &QPushButton::clicked, this, [this] { bsSkinButton1Click(); });

    gerarTRCT = [this](const ParametrosTRCT& p) {
        reports::TRptRescisaoModelo2::gerar(dm().VADIravid, p, messages(), reports::previewEm(this));
    };

    abrirCalculo = [this](std::int64_t codigo, const CompetenciaRescisao& recebimento) {
        TFrmTermoRescisao calculo(dm(), codigo, recebimento, this->env().usuario, &messages(), this);
        calculo.setErrorHandler([this](std::exception_ptr e) { handleError(e); });
        calculo.exec();
    };

    run([this] {
        comp_aberta = db::scalar(dm().VADIravid, QStringLiteral("SELECT COMP_ABERTA FROM PARAMS_SYSTEM"))
                          .toString()
                          .trimmed();
        exibedados();
    });
    BTNnovo->setFocus();
}

TFrmRescisao::~TFrmRescisao()
{
    if (ui::DataSource* fonte = dataSource(0))
        fonte->disconnect(this);
}

std::optional<std::int64_t> TFrmRescisao::codigoAtual() const
{
    ds::Dataset* d = dataset(0);
    if (!d || !d->isActive() || d->isEmpty())
        return std::nullopt;
    const db::Value c = d->fieldByName(QStringLiteral("CODIGO")).value();
    if (c.isNull())
        return std::nullopt;
    return c.toInt();
}

AmbienteRescisao TFrmRescisao::ambiente()
{
    AmbienteRescisao a{FuncaoGeral::ContextoDe(dm(), nullptr, env().sqlEnv), motores, env().usuario, &messages()};
    a.db.dm = nullptr;
    a.hoje = [this] { return today(); };
    return a;
}

QWidget* TFrmRescisao::controleDoCampo(const ds::Dataset& d, const QString& campo) const
{
    if (&d == dataset(0)) {
        if (campo.compare(QLatin1String("TIPO"), Qt::CaseInsensitive) == 0)
            return CBBTIPO_RESC;
        if (campo.compare(QLatin1String("TAVISOPREVIO"), Qt::CaseInsensitive) == 0)
            return CBBT_Aviso;
    }
    return TfrmCadastro::controleDoCampo(d, campo);
}

void TFrmRescisao::prepararPesquisaDesligados()
{
    if (!env().pesquisa || !env().pesquisa->hasList(kListaDesligados))
        return;
    // The bonds dismissed in the latest competence of the pay rows.
    const QString comp = competenciaDesligados(dm().VADIravid);
    ds::Dataset* lista = env().pesquisa->list(kListaDesligados).dataset;
    lista->setParam(QStringLiteral("PRIV_COMP_INI"), comp);
    lista->setParam(QStringLiteral("PRIV_COMP_FIM"), comp);
}

void TFrmRescisao::mostrarRegra()
{
    const QString texto = textoRegraRescisao(codigoDoItem(CBBTIPO_RESC), codigoDoItem(CBBT_Aviso));
    LRegraRescisao->setText(texto);
    LRegraRescisao->setVisible(!texto.isEmpty());
}

void TFrmRescisao::mostrarPeriodosVencidos(const QString& matricula)
{
    QString texto;
    if (!matricula.trimmed().isEmpty()) {
        // The record's dismissal date, else the bond's (the record takes it on save).
        const ds::Field& campo = dataset(0)->fieldByName(QStringLiteral("DATA_DESLIG"));
        QDate deslig = campo.value().isNull() ? QDate() : campo.value().toDate();
        if (!deslig.isValid()) {
            const db::Value v = db::scalar(
                dm().VADIravid, QStringLiteral("SELECT DATA_DESLIG FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"),
                {{QStringLiteral("M"), FuncaoGeral::ParamTexto(matricula, 8)}});
            if (!v.isNull())
                deslig = v.toDate();
        }
        if (deslig.isValid())
            if (const std::optional<DadosFerias> dados = lerDadosFerias(dm().VADIravid, matricula.trimmed()))
                texto = textoFormPeriodosVencidos(periodosVencidos(*dados, deslig));
    }
    LPeriodosVencidos->setText(texto);
    LPeriodosVencidos->setVisible(!texto.isEmpty());
}

void TFrmRescisao::exibedados()
{
    mostrar(true);
}

void TFrmRescisao::mostrar(bool competencia)
{
    ds::Dataset* d = dataset(0);
    QLabel* nome = nameLabel(kMatricula);
    if (!d->isActive() || d->isEmpty()) {
        LDataAdmiss->clear();
        mostrarPeriodosVencidos({});
        if (nome)
            nome->clear();
        m_historico->close();
        return;
    }
    const QString m = texto(*d, "MATRICULA");
    const db::Value admissao =
        db::scalar(dm().VADIravid, QStringLiteral("SELECT DAT_ADMISS FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"),
                   {{QStringLiteral("M"), FuncaoGeral::ParamTexto(m, 8)}});
    LDataAdmiss->setText(admissao.isNull() ? QString() : admissao.toDate().toString(QStringLiteral("dd/MM/yyyy")));
    mostrarPeriodosVencidos(m);
    reabrir(*m_historico, sqlHistoricoRescisoes(), kMatricula, FuncaoGeral::ParamTexto(m, 8));
    if (nome)
        nome->setText(m.isEmpty() ? QString()
                                  : FuncaoGeral::MostrarVincFunc(FuncaoGeral::ContextoDe(dm(), nullptr, env().sqlEnv),
                                                                 data::matriculaSete(m)));
    if (d->isEditing())
        return;
    const QString tipo = texto(*d, "TIPO");
    if (!tipo.isEmpty())
        CBBTIPO_RESC->setCurrentIndex(indiceDoCodigo(tipo, CBBTIPO_RESC->count()));
    const QString aviso = texto(*d, "TAVISOPREVIO");
    if (!aviso.isEmpty())
        CBBT_Aviso->setCurrentIndex(indiceDoCodigo(aviso, CBBT_Aviso->count()));
    if (!competencia)
        return;
    EAno->setText(texto(*d, "ANO_REF"));
    const QString mes = texto(*d, "MES_REF");
    if (!mes.isEmpty())
        CBMes_ref->setCurrentIndex(indiceDoCodigo(mes, CBMes_ref->count()));
}

void TFrmRescisao::BTNnovoClick()
{
    run([this] {
        if (!newRecord())
            return;
        if (QLabel* nome = nameLabel(kMatricula))
            nome->clear();
        LDataAdmiss->clear();
        CBBTIPO_RESC->setCurrentIndex(-1);
        // A new record chooses its notice anew: the previous record's would pass to it unseen.
        CBBT_Aviso->setCurrentIndex(-1);
        if (comp_aberta.size() >= 6) {
            EAno->setText(comp_aberta.left(4));
            CBMes_ref->setCurrentIndex(indiceDoCodigo(comp_aberta.mid(4, 2), CBMes_ref->count()));
        }
        prepararPesquisaDesligados();
        focusField(kMatricula);
    });
}

void TFrmRescisao::BTNeditarClick()
{
    run([this] {
        if (editCurrent())
            prepararPesquisaDesligados();
    });
}

void TFrmRescisao::BTNSalvarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d->isEditing())
            return;
        dataSource(0)->updateRecord();
        const QString m = data::matriculaSete(texto(*d, "MATRICULA"));
        const std::optional<DesligamentoVinculo> v = lerDesligamento(dm().VADIravid, m);
        if (!v) {
            messages().show(data::kAttentionTitle, kMsgSemDataDesligamento, data::MessageSink::Icon::Warning);
            return;
        }
        // The kind must pay the cause the bond declares, as the calculation requires: refused here
        // too, the record left in edit with what was typed.
        const QString divergencia = divergenciaTipoCausa(codigoDoItem(CBBTIPO_RESC), v->codDeslig);
        if (!divergencia.isEmpty()) {
            messages().show(data::kAttentionTitle, divergencia, data::MessageSink::Icon::Warning);
            CBBTIPO_RESC->setFocus();
            return;
        }
        d->fieldByName(QStringLiteral("DATA_DESLIG")).setValue(v->dataDeslig);
        d->fieldByName(QStringLiteral("DTA_ADMISS"))
            .setValue(v->datAdmiss.isValid() ? db::Value(v->datAdmiss) : db::Value());
        d->fieldByName(QStringLiteral("TIPO")).setValue(codigoItem(CBBTIPO_RESC));
        d->fieldByName(QStringLiteral("TAVISOPREVIO")).setValue(codigoItem(CBBT_Aviso));
        const CompetenciaRescisao c =
            competenciaGravada(EAno->text(), CBMes_ref->currentIndex() >= 0 ? CBMes_ref->currentText() : QString(),
                               v->dataDeslig);
        d->fieldByName(QStringLiteral("ANO_REF")).setValue(c.ano);
        d->fieldByName(QStringLiteral("MES_REF")).setValue(c.mes);
        // The last calculation's stamp as stored now (a calculation may have written it after this
        // copy was read); a new record, or an older one whose inputs this save changes, is not computed.
        const EntradasCalculoRescisao gravada{
            texto(*d, "TIPO"), texto(*d, "TAVISOPREVIO"), texto(*d, "FERIAS_VENCIDAS") == QLatin1String("S"),
            competenciaRecebimento(c.ano, c.mes, v->dataDeslig), v->dataDeslig, v->datAdmiss, v};
        const std::optional<QString> carimbo = carimboAoGravar(
            dm().VADIravid, d->state() == ds::DatasetState::Insert ? std::nullopt : codigoAtual(), gravada);
        d->fieldByName(QStringLiteral("DADOS_CALCULO")).setValue(carimbo ? db::Value(*carimbo) : db::Value());
        if (!saveCurrent())
            return;
        // The saved record alone is current (the list holds only what was searched or chosen).
        const db::Value codigo = d->fieldByName(QStringLiteral("CODIGO")).value();
        if (!codigo.isNull())
            reabrir(*d, QStringLiteral("SELECT * FROM RESCISAO WHERE CODIGO = :CODIGO"), QStringLiteral("CODIGO"),
                    codigo);
        exibedados();
    });
}

void TFrmRescisao::BTNCancelarClick()
{
    run([this] {
        cancelRecord();
        exibedados();
    });
}

void TFrmRescisao::BTNExcluirClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (d->isEditing())
            return;
        const std::optional<std::int64_t> codigo = codigoAtual();
        if (!codigo)
            return;
        if (!question().askYesNo(data::kAttentionTitle, kPerguntaExcluirRescisao))
            return;
        const bool eventos = question().askYesNo(data::kAttentionTitle, kPerguntaExcluirEventosRescisao);
        const QString m = texto(*d, "MATRICULA");
        AmbienteRescisao amb = ambiente();
        if (!excluirRescisao(amb, *codigo, eventos))
            return;
        // The bond's other rescissions, if any, stay listed.
        reabrir(*d, QStringLiteral("SELECT * FROM RESCISAO WHERE MATRICULA = :MATRICULA ORDER BY CODIGO"), kMatricula,
                FuncaoGeral::ParamTexto(m, 8));
        exibedados();
    });
}

void TFrmRescisao::BTNLocalizarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (d->isEditing())
            return;
        const std::optional<db::Value> escolha = runSearch(QStringLiteral("cdsFindVincFuncRescisao"), kMatricula);
        if (!escolha)
            return;
        reabrir(*d, QStringLiteral("SELECT * FROM RESCISAO WHERE MATRICULA = :MATRICULA ORDER BY CODIGO"), kMatricula,
                *escolha);
        exibedados();
    });
}

void TFrmRescisao::historicoEscolhido()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (d->isEditing() || !m_historico->isActive() || m_historico->isEmpty())
            return;
        const db::Value codigo = m_historico->fieldByName(QStringLiteral("CODIGO")).value();
        reabrir(*d, QStringLiteral("SELECT * FROM RESCISAO WHERE CODIGO = :CODIGO"), QStringLiteral("CODIGO"), codigo);
        mostrar(false);
    });
}

void TFrmRescisao::TBXButton2Click()
{
    run([this] {
        const std::optional<std::int64_t> codigo = codigoAtual();
        if (!codigo)
            return;
        ds::Dataset* d = dataset(0);
        const CompetenciaRescisao recebimento =
            competenciaRecebimento(texto(*d, "ANO_REF"), texto(*d, "MES_REF"),
                                   d->fieldByName(QStringLiteral("DATA_DESLIG")).value().isNull()
                                       ? QDate()
                                       : d->fieldByName(QStringLiteral("DATA_DESLIG")).value().toDate());
        abrirCalculo(*codigo, recebimento);
        exibedados();
    });
}

void TFrmRescisao::bsSkinButton1Click()
{
    run([this] {
        const std::optional<std::int64_t> atual = codigoAtual();
        if (!atual || !gerarTRCT)
            return;
        // Rows computed before the rescission's last change are not its own: nothing is printed.
        const QString recusa = recusaImpressaoRescisao(dm().VADIravid, *atual, kDocumentoTRCT);
        if (!recusa.isEmpty()) {
            messages().show(data::kAttentionTitle, recusa, data::MessageSink::Icon::Warning);
            return;
        }
        ds::Dataset& d = *dataset(0);
        const auto codigo = [&d](const char* campo) -> std::optional<std::int64_t> {
            const db::Value v = d.fieldByName(QLatin1String(campo)).value();
            return v.isNull() ? std::nullopt : std::optional<std::int64_t>(v.toInt());
        };
        ParametrosTRCT p;
        p.matricula = d.fieldByName(QStringLiteral("MATRICULA")).asString().trimmed();
        p.ano = EAno->text().trimmed();
        p.mes = CBMes_ref->currentText().left(2);
        p.codAdcInsal = codigo("COD_ADC_INSAL");
        p.codAdcPeric = codigo("COD_ADC_PERIC");
        p.codPensao = codigo("COD_PENSAO");
        p.codRemMesAnt = codigo("COD_REM_MES_ANT");
        gerarTRCT(p);
    });
}

} // namespace leave::forms
