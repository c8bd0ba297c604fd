#include "sim/forms/TFrmSIM.h"

#include "data/AppErrors.h"
#include "data/MessageSink.h"
#include "data/reports/EntidadeRelatorio.h"
#include "data/reports/TRptErrosSagresPI.h"
#include "integration/TDmIntegra.h"
#include "platform/report/PreviewDialog.h"
#include "platform/textfile/Record.h"
#include "platform/textprint/Canvas.h"
#include "sim/ErrosSIM.h"
#include "sim/FormSIM.h"
#include "sim/IntegracaoSIM.h"
#include "sim/RegistrosSIM.h"
#include "sim/TDmSIM.h"
#include "sim/reports/ListagemCriticas.h"
#include "sim/reports/ResumoGeracaoSIM.h"
#include "ui/CampoData.h"
#include "ui/PainelFiltros.h"
#include "ui/TFrmStatus.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>

#include <memory>

namespace sim::forms {

namespace {

// The form's status label and gauge, letting pending window messages through.
class ProgressoFrmSIM : public ProgressoSIM
{
public:
    ProgressoFrmSIM(QLabel* rotulo, QProgressBar* barra) : m_rotulo(rotulo), m_barra(barra) {}
    void status(const QString& texto) override
    {
        m_rotulo->setText(texto);
        QApplication::processEvents();
    }
    void posicao(int atual, int maximo) override
    {
        m_barra->setMaximum(std::max(1, maximo));
        m_barra->setValue(std::min(atual, std::max(1, maximo)));
    }

private:
    QLabel* m_rotulo;
    QProgressBar* m_barra;
};

// The summary's own status window: "Gerando Resumo do SIM", the gauge and "Orgão n de N".
class ProgressoResumo : public ProgressoSIM
{
public:
    explicit ProgressoResumo(QWidget* form) : m_janela(new ui::TFrmStatus(form))
    {
        m_janela->LStatus->setText(QStringLiteral("Gerando Resumo do SIM"));
        m_janela->show();
    }
    ~ProgressoResumo() override { m_janela->fechar(); }
    void status(const QString& texto) override
    {
        m_janela->Lprog->setText(texto);
        QApplication::processEvents();
    }
    void posicao(int atual, int maximo) override { m_janela->atualizar(atual, maximo); }

private:
    ui::TFrmStatus* m_janela;
};

QLabel* rotuloSIM(QWidget* pai, const char* nome, const QString& texto, int x, int y)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    l->move(x, y);
    l->adjustSize();
    return l;
}

template <class W> W* criar(QWidget* pai, const char* nome, int x, int y, int w, int h)
{
    auto* c = new W(pai);
    c->setObjectName(QLatin1String(nome));
    c->setGeometry(x, y, w, h);
    return c;
}

QComboBox* dias(QWidget* pai, const char* nome, int x, int y)
{
    auto* c = criar<QComboBox>(pai, nome, x, y, 80, 24);
    for (int d = 1; d <= 31; ++d)
        c->addItem(QString::number(d));
    c->setCurrentIndex(-1);
    return c;
}

// The SIM files of the form: code, caption, check box, name edit.
struct ArquivoForm
{
    const char* codigo;
    QCheckBox* caixa;
    QLineEdit* nome;
};

} // namespace

TFrmSIM::TFrmSIM(SimContext context, QWidget* parent) : QDialog(parent), m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("FrmSIM"));
    setWindowTitle(QStringLiteral("SIM/TCM-CE"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    montarControles();
    imprimir = [this](const textprint::TextDocument& doc) {
        std::unique_ptr<report::PreviewDialog> previa(textprint::previewDialog(doc, this));
        previa->exec();
    };
    mostrarErrosIntegracao = [this](TDmIntegra& dm, const QString& titulo) {
        data::ErrosExportacao erros;
        dm.erros.aCada([&erros](const data::ErroExportacao& e) {
            erros.adicionar(e.tipo, e.tipoDesc, e.chave, e.descChave, e.mensagem);
        });
        const FuncaoGeral::DbCtx c{*m_ctx.tx, m_ctx.env};
        report::PreviewDialog::preview(
            data::reports::TRptErrosSagresPI::definicao(data::entidadeRelatorio(c, true), titulo),
            data::reports::TRptErrosSagresPI::dados(erros), this);
    };

    // FormCreate.
    ui::carregarVinculos(*m_ctx.tx, CLBVinculo, [](std::int64_t codigo, const QString& nome) {
        return QString::number(codigo).rightJustified(2, u' ') + u'-' + nome;
    });
    for (int i = 0; i < CLBVinculo->count(); ++i)
        CLBVinculo->item(i)->setCheckState(Qt::Unchecked);
    ui::ligarMarcarTodos(CLBVinculo, ComboBox1);

    Ecodmun->setText(configuracao("COD_MUN"));
    (configuracao("TIPO_ENT_TCM") == u"2" ? RBCamara : RBPrefeitura)->setChecked(true);
    m_integrado = configuracao("INTEGRADO") == u"S";
    if (m_integrado) {
        for (QWidget* w : std::initializer_list<QWidget*>{GrupoVinculos, DeEmissao, DeDFComp, DEFDecimo, CBCrit, CBAvisar,
                                                           CbResumo})
            w->hide();
        LblNormal->setText(QStringLiteral("Dia Folha Normal"));
        LblComp->setText(QStringLiteral("Dia Folha Comp."));
        LblDecimo->setText(QStringLiteral("Dia Folha Décimo"));
        for (QLabel* l : {LblNormal, LblComp, LblDecimo})
            l->adjustSize();
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{CBBDiaNormal, CBBDiaComplementar, CBBDiaDecimo})
            w->hide();
    }

    // Only the reserved operator chooses the files and whether the critique runs.
    const bool reservado = m_ctx.operadorReservado;
    for (QCheckBox* c : {CBAPM, CBAPF, CBIR, CBFP, CBCR, CBDS, CBRA, CBER, CBSR, CBCrit})
        c->setEnabled(reservado);
    for (QCheckBox* c : {CBAPM, CBAPF, CBIR, CBFP, CBCR, CBDS, CBCrit})
        c->setChecked(true);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* depois) {
        if (antes && GroupBox7->isAncestorOf(antes) && !(depois && GroupBox7->isAncestorOf(depois)))
            GroupBox7Exit();
        if (depois == CBBDiaNormal && antes != CBBDiaNormal)
            CBBDiaNormalEnter();
    });
}

TFrmSIM::~TFrmSIM() = default;

void TFrmSIM::montarControles()
{
    setFixedSize(752, 584);
    PCSIM = criar<QTabWidget>(this, "PCSIM", 4, 4, 744, 576);
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabArquivos"));
    PCSIM->addTab(pagina, QStringLiteral("Arquivos"));
    auto* importacao = new QWidget;
    importacao->setObjectName(QStringLiteral("TabImportacao"));
    PCSIM->addTab(importacao, QStringLiteral("Importação"));
    montarImportacao(importacao);

    GroupBox7 = criar<QGroupBox>(pagina, "GroupBox7", 8, 4, 724, 112);
    GroupBox7->setTitle(QStringLiteral("Dados Básicos "));
    rotuloSIM(GroupBox7, "Label1", QStringLiteral("Mês"), 8, 20);
    CBBMes = criar<QComboBox>(GroupBox7, "CBBMes", 8, 36, 160, 24);
    CBBMes->addItems({QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
                      QStringLiteral("04 - Abril"), QStringLiteral("05 - Maio"), QStringLiteral("06 - Junho"),
                      QStringLiteral("07 - Julho"), QStringLiteral("08 - Agosto"), QStringLiteral("09 - Setembro"),
                      QStringLiteral("10 - Outubro"), QStringLiteral("11 - Novembro"), QStringLiteral("12 - Dezembro")});
    CBBMes->setCurrentIndex(-1);
    rotuloSIM(GroupBox7, "Label2", QStringLiteral("Ano"), 176, 20);
    EANo = criar<QLineEdit>(GroupBox7, "EANo", 176, 36, 70, 24);
    EANo->setMaxLength(4);
    EANo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), EANo));
    rotuloSIM(GroupBox7, "Label6", QStringLiteral("Versão .Orc"), 256, 20);
    Eversao = criar<QLineEdit>(GroupBox7, "Eversao", 256, 36, 80, 24);
    Eversao->setText(QStringLiteral("201800"));
    rotuloSIM(GroupBox7, "Label3", QStringLiteral("Cód. Mun."), 344, 20);
    Ecodmun = criar<QLineEdit>(GroupBox7, "Ecodmun", 344, 36, 60, 24);
    Ecodmun->setMaxLength(3);
    Ecodmun->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), Ecodmun));
    LblNormal = rotuloSIM(GroupBox7, "Label16", QStringLiteral("Dta. Folha Normal"), 8, 64);
    LblComp = rotuloSIM(GroupBox7, "Label17", QStringLiteral("Dta. Folha Comp."), 176, 64);
    LblDecimo = rotuloSIM(GroupBox7, "Label18", QStringLiteral("Dta. Folha de Décimo"), 344, 64);
    DeEmissao = criar<ui::CampoData>(GroupBox7, "DeEmissao", 8, 80, 150, 24);
    DeDFComp = criar<ui::CampoData>(GroupBox7, "DeDFComp", 176, 80, 150, 24);
    DEFDecimo = criar<ui::CampoData>(GroupBox7, "DEFDecimo", 344, 80, 150, 24);
    CBBDiaNormal = dias(GroupBox7, "CBBDiaNormal", 8, 80);
    CBBDiaComplementar = dias(GroupBox7, "CBBDiaComplementar", 176, 80);
    CBBDiaDecimo = dias(GroupBox7, "CBBDiaDecimo", 344, 80);

    PanelEntidade = criar<QWidget>(pagina, "PanelEntidade", 8, 122, 300, 26);
    PanelEntidade->setEnabled(false);
    RBPrefeitura = criar<QRadioButton>(PanelEntidade, "RBPrefeitura", 8, 2, 120, 22);
    RBPrefeitura->setText(QStringLiteral("Prefeitura"));
    RBCamara = criar<QRadioButton>(PanelEntidade, "RBCamara", 136, 2, 120, 22);
    RBCamara->setText(QStringLiteral("Câmara"));

    GrupoVinculos = criar<QGroupBox>(pagina, "GroupBox2", 8, 152, 300, 224);
    GrupoVinculos->setTitle(QStringLiteral("Selecione os Vínculos "));
    ComboBox1 = criar<QComboBox>(GrupoVinculos, "ComboBox1", 8, 20, 180, 24);
    CLBVinculo = criar<QListWidget>(GrupoVinculos, "CLBVinculo", 8, 48, 284, 168);

    auto* arquivos = criar<QGroupBox>(pagina, "GroupBox3", 316, 122, 416, 254);
    arquivos->setTitle(QStringLiteral("Arquivos"));
    const struct
    {
        const char* caixa;
        const char* edit;
        const char* legenda;
        QCheckBox** c;
        QLineEdit** e;
    } linhas[] = {
        {"CBAPM", "EAp", "Agentes Públicos Municipais", &CBAPM, &EAp},
        {"CBAPF", "EAF", "Agentes Públicos da Folha", &CBAPF, &EAF},
        {"CBIR", "EIR", "Itens Remuneratórios", &CBIR, &EIR},
        {"CBFP", "EFP", "Folhas de Pagamento", &CBFP, &EFP},
        {"CBCR", "ECR", "Concessão de Itens Remuneratórios", &CBCR, &ECR},
        {"CBDS", "EDS", "Desligamentos de Agentes Públicos", &CBDS, &EDS},
        {"CBRA", "ERA", "Reingresso de Agentes Públicos", &CBRA, &ERA},
        {"CBER", "EER", "Extinção de Itens Remuneratórios", &CBER, &EER},
        {"CBSR", "eSR", "Suspensão de Itens Remuneratórios", &CBSR, &eSR},
    };
    int y = 22;
    for (const auto& l : linhas) {
        *l.c = criar<QCheckBox>(arquivos, l.caixa, 8, y, 270, 22);
        (*l.c)->setText(QString::fromUtf8(l.legenda));
        *l.e = criar<QLineEdit>(arquivos, l.edit, 284, y, 124, 22);
        y += 25;
    }

    rotuloSIM(pagina, "Label4", QStringLiteral("Diretório"), 8, 382);
    Ecaminho = criar<QLineEdit>(pagina, "Ecaminho", 8, 398, 724, 24);
    Ecaminho->setReadOnly(true);
    CBCrit = criar<QCheckBox>(pagina, "CBCrit", 8, 428, 100, 22);
    CBCrit->setText(QStringLiteral("Críticas"));
    CBAvisar = criar<QCheckBox>(pagina, "CBAvisar", 120, 428, 100, 22);
    CBAvisar->setText(QStringLiteral("Avisos"));
    CbResumo = criar<QCheckBox>(pagina, "CbResumo", 232, 428, 200, 22);
    CbResumo->setText(QStringLiteral("Gerar Somente Resumo"));

    LProgresso = rotuloSIM(pagina, "LProgresso", QStringLiteral("Status:"), 8, 458);
    LProgresso->setFixedWidth(724);
    GProg = criar<QProgressBar>(pagina, "GProg", 8, 476, 724, 16);
    GProg->setValue(0);
    BTNOK = criar<QPushButton>(pagina, "BTNOK", 650, 504, 82, 28);
    BTNOK->setText(QStringLiteral("&OK"));
    BTNOK->setAutoDefault(false);
    connect(BTNOK, &QPushButton::clicked, this, &TFrmSIM::BTNOKClick);
}

QString TFrmSIM::configuracao(const char* coluna)
{
    db::Query q(*m_ctx.tx, QStringLiteral("SELECT FIRST 1 %1 FROM PARAMS_SYSTEM").arg(QLatin1String(coluna)));
    q.execute();
    return q.next() ? q.value(0).toString() : QString();
}

void TFrmSIM::mensagem(const QString& texto, bool erro)
{
    m_ctx.env.mensagens->show(data::kAppTitle, texto,
                              erro ? data::MessageSink::Icon::Error : data::MessageSink::Icon::None);
}

void TFrmSIM::GroupBox7Exit()
{
    const QString ano = EANo->text();
    const QString mes = CBBMes->currentText().left(2);
    const ArquivoForm arquivos[] = {{"AP", CBAPM, EAp}, {"AF", CBAPF, EAF}, {"IR", CBIR, EIR},
                                    {"FP", CBFP, EFP},  {"CR", CBCR, ECR},  {"DS", CBDS, EDS},
                                    {"RA", CBRA, ERA},  {"ER", CBER, EER},  {"SR", CBSR, eSR}};
    for (const ArquivoForm& a : arquivos)
        a.nome->setText(nomeArquivoSIM(QLatin1String(a.codigo), ano, mes));
    QString pasta = pastaSIM(configuracao("CAMINHO_SIM"), m_ctx.env.root, ano, mes);
    Ecaminho->setText(QDir::toNativeSeparators(pasta) + QDir::separator());
}

void TFrmSIM::BTNOKClick()
{
    try {
        // The classic run needs at least one bond type.
        const QList<std::int64_t> vinculos = ui::vinculosMarcados(CLBVinculo);
        if (!m_integrado && vinculos.isEmpty()) {
            m_ctx.env.mensagens->show(data::kAttentionTitle, QStringLiteral("Selecione pelo menos um tipo de vínculo."),
                                      data::MessageSink::Icon::Warning);
            return;
        }
        const QString integrado = configuracao("INTEGRADO");
        const QString caminhoSim = configuracao("CAMINHO_SIM");
        const QString baseSim = caminhoSim.trimmed().isEmpty() ? QString() : QDir(caminhoSim).filePath(QStringLiteral("SIM.FDB"));
        const bool somenteResumo = !m_integrado && CbResumo->isChecked();
        if (!somenteResumo &&
            (baseSim.isEmpty() || !QFileInfo::exists(baseSim) || !m_ctx.dmSim || !m_ctx.dmSim->isConnected())) {
            mensagem(QStringLiteral("Base do sim NÃO encontrada. Os arquivos não poderão ser gerados"));
            return;
        }
        if (!somenteResumo && !RBPrefeitura->isChecked() && !RBCamara->isChecked()) {
            mensagem(QStringLiteral("Informar uma das opção Câmara ou Prefeitura."));
            return;
        }
        const QString pasta = QDir::fromNativeSeparators(Ecaminho->text());
        if (!pasta.trimmed().isEmpty())
            QDir().mkpath(pasta);
        const QString ultima =
            db::scalar(*m_ctx.tx, QStringLiteral("SELECT MAX(COMP) COMP FROM COMP_SIM")).toString();

        const QString ano = EANo->text();
        const QString mes = CBBMes->currentText().left(2);
        const bool classico = integrado == u"N";
        const bool dataNormal = classico ? !DeEmissao->vazio() : CBBDiaNormal->currentIndex() >= 0;
        bool faltando = CBBMes->currentText().isEmpty() || ano.isEmpty() || Eversao->text().isEmpty() || !dataNormal;
        for (QLineEdit* e : {EAp, EAF, EIR, EFP, ECR})
            faltando = faltando || e->text().isEmpty();
        if (faltando) {
            mensagem(classico ? QStringLiteral("Preencha os Campos Mês, Ano, Data de Emissão e Versão do Orçamento e o "
                                               "Caminho dos Arquivos ")
                              : QStringLiteral("Preencha os Campos Mês, Ano, Dia de Emissão e Versão do Orçamento e o "
                                               "Caminho dos Arquivos "),
                     true);
            CBBMes->setFocus();
            return;
        }
        if (classico) {
            if (DeDFComp->vazio())
                DeDFComp->setData(DeEmissao->data());
            if (DEFDecimo->vazio())
                DEFDecimo->setData(DeEmissao->data());
        }
        if (!somenteResumo && ultima > ano + mes) {
            mensagem(QStringLiteral("Não é permitido gerar os arquivos do SIM da Competência ") + ano + mes +
                     QStringLiteral("\rpois o último Sim Gerado foi o da Competência ") + ultima +
                     QStringLiteral(" que é posterior a atual."));
            return;
        }
        if (db::scalar(*m_ctx.tx,
                       QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE ANO_REF = :ANO AND MES_REF = :MES"),
                       {{QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), mes}})
                .isNull()) {
            mensagem(QStringLiteral("Não Existem registros de folha de pagamento na competência ") + ano + mes);
            return;
        }
        if (!classico) {
            if (!m_ctx.dmIntegra)
                throw std::logic_error("TFrmSIM: the integration flow needs the integration's data module");
            ParametrosIntegracaoSIM pi;
            pi.ano = ano;
            pi.mes = mes;
            pi.codmun = configuracao("COD_MUN");
            pi.versao = Eversao->text();
            pi.pasta = pasta;
            pi.prefeitura = RBPrefeitura->isChecked();
            pi.gerarDS = CBDS->isChecked();
            pi.criticas = CBCrit->isChecked();
            pi.avisar = CBAvisar->isChecked();
            pi.emissao = DeEmissao->data();
            pi.diaNormal = CBBDiaNormal->currentText();
            pi.diaComplementar = CBBDiaComplementar->currentText();
            pi.diaDecimo = CBBDiaDecimo->currentText();
            ProgressoFrmSIM progresso(LProgresso, GProg);
            AnalisadorSIM analisador(m_ctx.dmSim->IBTSIM, m_ctx.env.root, m_ctx.env.mensagens);
            const ContextoGeracao ctx{*m_ctx.tx, m_ctx.env, analisador, &progresso};
            SaidasIntegracao saidas;
            saidas.mostrarErros = mostrarErrosIntegracao;
            saidas.imprimirErros = [&](const QStringList& linhas) {
                textprint::TextDocument doc;
                doc.title = QStringLiteral("Relatório de Erros do SIM");
                for (const QString& l : linhas)
                    doc.print(0, l);
                if (imprimir)
                    imprimir(doc);
            };
            m_fimIntegracao = processaSIMIntegracao(ctx, *m_ctx.dmIntegra, pi, saidas);
            return;
        }

        ParametrosGeracao p;
        p.mes = mes;
        p.ano = ano;
        p.codmun = Ecodmun->text();
        p.versao = Eversao->text();
        p.emissao = DeEmissao->data();
        p.emissaoComplementar = DeDFComp->data();
        p.emissaoDecimo = DEFDecimo->data();
        p.dataRef = p.emissao.toString(QStringLiteral("yyyyMM"));
        p.vinculos = QList<qint64>(vinculos.cbegin(), vinculos.cend());
        p.prefeitura = RBPrefeitura->isChecked();
        p.criticas = CBCrit->isChecked();
        p.avisar = CBAvisar->isChecked();
        p.pasta = pasta;
        p.somenteResumo = somenteResumo;
        const ArquivoForm arquivos[] = {{"AP", CBAPM, EAp}, {"AF", CBAPF, EAF}, {"IR", CBIR, EIR},
                                        {"FP", CBFP, EFP},  {"CR", CBCR, ECR},  {"DS", CBDS, EDS},
                                        {"RA", CBRA, ERA},  {"ER", CBER, EER},  {"SR", CBSR, eSR}};
        for (const ArquivoForm& a : arquivos)
            if (a.caixa->isChecked())
                p.arquivos.insert(QLatin1String(a.codigo), a.nome->text());

        ProgressoFrmSIM progresso(LProgresso, GProg);
        // The summary alone never reaches the history database.
        db::Transaction semHistorico;
        AnalisadorSIM analisador(somenteResumo ? semHistorico : m_ctx.dmSim->IBTSIM, m_ctx.env.root,
                                 m_ctx.env.mensagens);
        const ContextoGeracao ctx{*m_ctx.tx, m_ctx.env, analisador, &progresso};
        SaidasGeracao saidas;
        saidas.imprimirCriticas = [&] {
            const LinhasArquivo linhas = lerArquivoErrosSIM(ErrosSIM::caminho(m_ctx.env.root, ano, mes));
            const QString cliente = data::entidadeEmUso(FuncaoGeral::DbCtx{*m_ctx.tx, m_ctx.env}).razaoSocial;
            if (imprimir)
                imprimir(documentoCriticasSIM(cliente, linhas));
        };
        saidas.imprimirErros = [&](const QStringList& linhas) {
            textprint::TextDocument doc;
            doc.title = QStringLiteral("Relatório de Erros do SIM");
            for (const QString& l : linhas)
                doc.print(0, l);
            if (imprimir)
                imprimir(doc);
        };
        saidas.imprimirResumo = [&] {
            ProgressoResumo janela(this);
            ContextoLiquidacao lc{*m_ctx.tx, m_ctx.env, &janela};
            ParametrosLiquidacao lp;
            lp.mes = mes;
            lp.ano = ano;
            lp.vinculos = p.vinculos;
            lp.emissaoNormal = p.emissao;
            lp.emissaoComplementar = p.emissaoComplementar;
            lp.emissaoDecimo = p.emissaoDecimo;
            lp.prefeitura = p.prefeitura;
            const textprint::TextDocument doc = documentoResumoSIM(montarResumoSIM(lc, lp));
            if (imprimir)
                imprimir(doc);
        };
        m_fim = processaSIM(ctx, p, m_ctx.geradores, saidas);
    } catch (const data::MessageShownError&) {
        // the failed statement was saved and its message shown
    } catch (const db::Error& e) {
        mensagem(QString::fromUtf8(e.what()), true);
    } catch (const textfile::Error& e) {
        mensagem(e.message(), true);
    }
}

void TFrmSIM::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmSIM::CBBDiaNormalEnter()
{
    const int dia = diaPadraoFolhaNormal(EANo->text(), CBBMes->currentText());
    if (dia > 0)
        CBBDiaNormal->setCurrentIndex(dia - 1);
}

QString TFrmSIM::Button2Click(const QString& orgao, const QString& unidade, const QList<qint64>& vinculos,
                             const QString& situacao, const QString& ano, const QString& mes)
{
    const ValoresPM v = geraValoresPM_integracao(*m_ctx.tx, m_ctx.env, orgao, unidade, vinculos, situacao, ano, mes,
                                                 QStringLiteral("N"));
    const QString texto = v.base.toString(2) + u' ' + v.patronal.toString(2) + u' ' + v.empregados.toString(2);
    mensagem(texto);
    return texto;
}

void TFrmSIM::PreAnalisar(const QString& mes, const QString& ano)
{
    ProgressoFrmSIM progresso(LProgresso, GProg);
    sim::PreAnalisar(*m_ctx.tx, m_ctx.env, configuracao("CAMINHO_SIM"), m_ctx.env.root, mes, ano, &progresso);
}

bool TFrmSIM::ApagarHistoricos(const QString& tabela, const QString& mes, const QString& ano)
{
    return sim::ApagarHistoricos(*m_ctx.tx, m_ctx.env.mensagens, tabela, mes, ano);
}

bool TFrmSIM::ValidaLinhasMesAnterior(const QString& competencia)
{
    if (!m_ctx.dmSim || !m_ctx.dmSim->isConnected()) {
        const QString texto = QStringLiteral("Base do sim NÃO encontrada.");
        mensagem(texto, true);
        throw data::MessageShownError(texto);
    }
    return sim::ValidaLinhasMesAnterior(m_ctx.dmSim->IBTSIM, configuracao("CAMINHO_SIM"), m_ctx.env.root, EANo->text(),
                                        competencia);
}

} // namespace sim::forms
