#include "integration/forms/TFrmExportaFuncionarios.h"

#include "data/FiltroBase.h"
#include "data/TDm.h"
#include "integration/ExportaFuncionarios.h"
#include "integration/TrocaFuncionarios.h"
#include "platform/dataset/ClientDataset.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace integration::forms {

TFrmExportaFuncionarios::TFrmExportaFuncionarios(TrocaFormContext contexto, QWidget* parent)
    : QDialog(parent)
    , m_ctx(std::move(contexto))
    , m_lista(std::make_unique<ds::ClientDataset>())
    , m_valores(std::make_unique<ds::ClientDataset>())
{
    setObjectName(QStringLiteral("FrmExportaFuncionarios"));
    setWindowTitle(QStringLiteral("Exportação de Funcionários"));
    auto* raiz = new QVBoxLayout(this);
    const ui::ContextoFiltros& f = m_ctx.filtros;
    m_painel = new ui::PainelFiltros(this, ui::pesquisaPadrao(f.pesquisar, f.pesquisas, this, f.sqlEnv), f.errorHandler);

    auto* topo = new QHBoxLayout;
    auto* gFiltros = new QGroupBox(QStringLiteral(" Filtros "), this);
    auto* grade = new QGridLayout(gFiltros);
    using ui::Cadastro;
    const FuncaoGeral::DbCtx dbc = ctx();
    const auto k = [&dbc](Cadastro c, QLineEdit** e, const char* n) { return ui::campoCadastro(c, e, n, dbc); };
    m_painel->colocarCampos({k(Cadastro::Vinculo, &EFunc, "EFunc").titulado("Funcionário"),
                             k(Cadastro::Orgao, &EOrg, "EOrg").titulado("Órgão"),
                             ui::CampoFiltro{&ENUM_ORGAO, "ENUM_ORGAO", "Órgão", "cdsFindOrgaoNUM", "NUM_ORGAO", {}},
                             k(Cadastro::Setor, &ESetor, "ESetor").titulado("Setor"),
                             ui::CampoFiltro{&ENUM_SETOR, "ENUM_SETOR", "Setor", "cdsFindSetorNUM", "CODIGO", {}},
                             k(Cadastro::Depto, &EDepto, "EDepto").titulado("Depto."),
                             k(Cadastro::Lotacao, &EdtLotacao, "EdtLotacao").titulado("Lotação"),
                             k(Cadastro::Fonte, &EFonte, "EFonte").titulado("Fonte")},
                            grade, 0, gFiltros);
    grade->setColumnStretch(2, 1);
    topo->addWidget(gFiltros, 2);
    topo->addWidget(m_painel->criarVinculos(QStringLiteral("Selecione os Vínculos "), QStringLiteral("ComboBox1"), this), 1);
    CLBVinculo = m_painel->vinculos();
    ComboBox1 = m_painel->marcar();
    raiz->addLayout(topo);

    auto* linhaMostrar = new QHBoxLayout;
    TBXButton1 = new QPushButton(QStringLiteral("&Mostrar"), this);
    TBXButton1->setObjectName(QStringLiteral("TBXButton1"));
    CBEnviarMat = new QCheckBox(QStringLiteral("Enviar Matrícula"), this);
    CBEnviarMat->setObjectName(QStringLiteral("CBEnviarMat"));
    cbCSV = new QCheckBox(QStringLiteral("Gerar CSV"), this);
    cbCSV->setObjectName(QStringLiteral("cbCSV"));
    linhaMostrar->addWidget(TBXButton1);
    linhaMostrar->addWidget(CBEnviarMat);
    linhaMostrar->addWidget(cbCSV);
    linhaMostrar->addStretch(1);
    raiz->addLayout(linhaMostrar);

    troca::preparar(*m_lista, troca::camposFuncionario());
    troca::preparar(*m_valores, troca::camposValores());
    auto* gVis = new QGroupBox(QStringLiteral(" Visualização "), this);
    auto* lVis = new QVBoxLayout(gVis);
    m_fonte = new ui::DataSource(this);
    m_fonte->setDataset(m_lista.get());
    DBGrid1 = new ui::DBGrid(m_fonte, gVis);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({QStringLiteral("NOME"), QStringLiteral("CPF"), QStringLiteral("DAT_ADMISS"),
                         QStringLiteral("DAT_DESLIGA")});
    lVis->addWidget(DBGrid1);
    raiz->addWidget(gVis, 1);

    auto* arquivo = new QGridLayout;
    EArquivo = new QLineEdit(this);
    EArquivo->setObjectName(QStringLiteral("EArquivo"));
    Procurar = new QPushButton(QStringLiteral("&Procurar ..."), this);
    Procurar->setObjectName(QStringLiteral("Procurar"));
    eValores = new QLineEdit(this);
    eValores->setObjectName(QStringLiteral("eValores"));
    Button1 = new QPushButton(QStringLiteral("..."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("&Gerar Valores"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    arquivo->addWidget(new QLabel(QStringLiteral("Salvar em:"), this), 0, 0);
    arquivo->addWidget(EArquivo, 0, 1);
    arquivo->addWidget(Procurar, 0, 2);
    arquivo->addWidget(new QLabel(QStringLiteral("Salvar em:"), this), 1, 0);
    arquivo->addWidget(eValores, 1, 1);
    arquivo->addWidget(Button1, 1, 2);
    arquivo->addWidget(Button2, 1, 3);
    raiz->addLayout(arquivo);

    auto* botoes = new QHBoxLayout;
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    BTNSair = new QPushButton(QStringLiteral("Sai&r"), this);
    BTNSair->setObjectName(QStringLiteral("BTNSair"));
    botoes->addStretch(1);
    botoes->addWidget(BTNOK);
    botoes->addWidget(BTNSair);
    raiz->addLayout(botoes);

    connect(EFunc, &QLineEdit::editingFinished, this, [this] {
        if (!EFunc->text().trimmed().isEmpty())
            EFunc->setText(data::matriculaSete(EFunc->text().trimmed()));
    });
    connect(ENUM_ORGAO, &QLineEdit::textChanged, this, [this](const QString& t) {
        ui::runGuarded(
            [&] {
                std::int64_t codigo = 0;
                const QString nome = t.trimmed().isEmpty() ? QString() : FuncaoGeral::MostrarOrgaobyNum(ctx(), t.trimmed(), codigo);
                EOrg->setText(nome.isEmpty() || codigo == 0 ? QString() : QString::number(codigo));
                m_painel->nome(ENUM_ORGAO)->setText(nome);
            },
            m_ctx.filtros.errorHandler);
    });
    connect(ENUM_SETOR, &QLineEdit::textChanged, this, [this](const QString& t) {
        ui::runGuarded(
            [&] {
                const QString codigo = t.trimmed().isEmpty()
                                           ? QString()
                                           : db::scalar(ctx().tx,
                                                        QStringLiteral(
                                                            "SELECT FIRST 1 S.CODIGO FROM ORGAO O, UNID_ORC UO, SETOR S "
                                                            "WHERE S.CD_ORGAO = O.CODIGO AND S.CD_UNID_ORC = UO.CODIGO AND "
                                                            "O.NUM_ORGAO || UO.NUM_UO || S.NUM_SETOR = :N ORDER BY S.CODIGO"),
                                                        {{QStringLiteral("N"), t.trimmed()}})
                                                 .toString();
                ESetor->setText(codigo);
                m_painel->nome(ENUM_SETOR)->setText(m_painel->nomeDe(ESetor));
            },
            m_ctx.filtros.errorHandler);
    });
    connect(TBXButton1, &QPushButton::clicked, this, &TFrmExportaFuncionarios::TBXButton1Click);
    connect(Procurar, &QPushButton::clicked, this, &TFrmExportaFuncionarios::ProcurarClick);
    connect(BTNOK, &QPushButton::clicked, this, &TFrmExportaFuncionarios::BTNOKClick);
    connect(Button1, &QPushButton::clicked, this, &TFrmExportaFuncionarios::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFrmExportaFuncionarios::Button2Click);
    connect(BTNSair, &QPushButton::clicked, this, &QDialog::reject);

    ui::runGuarded(
        [&] {
            if (f.nomeform)
                *f.nomeform = QStringLiteral("FRMEXPORTAFUNC");
            const bool porNumero =
                db::scalar(ctx().tx, QStringLiteral("SELECT FIRST 1 REL_ORG_UO_FON_SET FROM PARAMS_SYSTEM")).toInt() == 1;
            m_painel->mostrarCampo(ENUM_ORGAO, porNumero);
            m_painel->mostrarCampo(ENUM_SETOR, porNumero);
            m_painel->mostrarCampo(EOrg, !porNumero);
            m_painel->mostrarCampo(ESetor, !porNumero);
            m_painel->carregarVinculos(ctx().tx, [](std::int64_t codigo, const QString& nome) {
                return QStringLiteral("%1-%2").arg(codigo, 2, 10, QLatin1Char(' ')).arg(nome);
            });
        },
        f.errorHandler);
}

TFrmExportaFuncionarios::~TFrmExportaFuncionarios()
{
    m_fonte->setDataset(nullptr);
}

FuncaoGeral::DbCtx TFrmExportaFuncionarios::ctx() const
{
    return FuncaoGeral::ContextoDe(*m_ctx.filtros.dm, nullptr, m_ctx.filtros.sqlEnv);
}

void TFrmExportaFuncionarios::mensagem(const QString& texto)
{
    m_ctx.filtros.mensagens->show(data::kAppTitle, texto, data::MessageSink::Icon::Information);
}

namespace {

FiltroExportacao filtroDe(const TFrmExportaFuncionarios& f, const ui::PainelFiltros& painel)
{
    FiltroExportacao r;
    r.matricula = f.EFunc->text();
    r.orgao = f.EOrg->text();
    r.fonte = f.EFonte->text();
    r.setor = f.ESetor->text();
    r.departamento = f.EDepto->text();
    r.lotacao = f.EdtLotacao->text();
    for (const std::int64_t v : painel.vinculosMarcados())
        r.vinculos << int(v);
    return r;
}

} // namespace

void TFrmExportaFuncionarios::TBXButton1Click()
{
    ui::runGuarded(
        [&] {
            listarFuncionarios(ctx().tx, filtroDe(*this, *m_painel), CBEnviarMat->isChecked(), *m_lista);
            m_lista->first();
        },
        m_ctx.filtros.errorHandler);
}

void TFrmExportaFuncionarios::ProcurarClick()
{
    const bool csv = cbCSV->isChecked();
    const QString p = salvarArquivo(m_ctx, this, csv ? QStringLiteral("FUNCIONARIOS.CSV") : QStringLiteral("FUNCIONARIOS.XML"),
                                    csv ? QStringLiteral("Arquivo CSV|*.CSV") : QStringLiteral("Arquivo XML|*.XML"));
    if (!p.isEmpty())
        EArquivo->setText(p);
}

void TFrmExportaFuncionarios::gravar(const std::function<QStringList()>& escrever)
{
    QStringList falhas;
    try {
        falhas = escrever();
    } catch (const std::exception&) {
        m_ctx.filtros.mensagens->show(data::kAppTitle, kMsgErroGerar, data::MessageSink::Icon::Error);
        return;
    }
    if (!falhas.isEmpty()) {
        m_ctx.filtros.mensagens->show(data::kAppTitle,
                                      kMsgErroGerar + QStringLiteral("\rArquivos não gerados: ") + falhas.join(QStringLiteral(", ")),
                                      data::MessageSink::Icon::Error);
        return;
    }
    mensagem(kMsgArquivoGerado);
}

void TFrmExportaFuncionarios::BTNOKClick()
{
    const QString caminho = EArquivo->text().trimmed();
    gravar([&]() -> QStringList {
        if (caminho.isEmpty())
            throw std::runtime_error("sem caminho");
        if (cbCSV->isChecked())
            return troca::gerarCsvFuncionarios(*m_lista, caminho, ctx().tx, *m_ctx.filtros.mensagens);
        m_lista->saveToFile(caminho);
        return {};
    });
}

void TFrmExportaFuncionarios::Button1Click()
{
    const QString p = salvarArquivo(m_ctx, this, QStringLiteral("VALORESFUNCIONARIOS.XML"), QStringLiteral("Arquivo XML|*.XML"));
    if (!p.isEmpty())
        eValores->setText(p);
    ui::runGuarded([&] { montarValores(ctx().tx, filtroDe(*this, *m_painel), *m_valores); }, m_ctx.filtros.errorHandler);
}

void TFrmExportaFuncionarios::Button2Click()
{
    const QString caminho = eValores->text().trimmed();
    gravar([&]() -> QStringList {
        if (caminho.isEmpty())
            throw std::runtime_error("sem caminho");
        m_valores->saveToFile(caminho);
        return {};
    });
}

} // namespace integration::forms
