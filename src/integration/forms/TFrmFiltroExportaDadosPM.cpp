#include "integration/forms/TFrmFiltroExportaDadosPM.h"

#include "data/AppErrors.h"
#include "data/reports/UMalaDireta.h"
#include "integration/AgendaPrevidencia.h"
#include "platform/system/Installation.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace integration::forms {

TFrmFiltroExportaDadosPM::TFrmFiltroExportaDadosPM(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroExportaDadosPM"));
    setWindowTitle(QStringLiteral("Exportar informação para Instituto de Previdência Municipal"));
    QWidget* area = areaPropria();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);

    auto* sistema = new QGroupBox(QStringLiteral("Sistema Previdenciário"), area);
    auto* ls = new QVBoxLayout(sistema);
    CBBTipo = new QComboBox(sistema);
    CBBTipo->setObjectName(QStringLiteral("CBBTipo"));
    CBBTipo->addItems({QStringLiteral("1 - SIPREV"), QStringLiteral("2 - Agenda")});
    CBBTipo->setCurrentIndex(-1);
    ls->addWidget(CBBTipo);

    GBArquivos = new QGroupBox(QStringLiteral("Selecione os Arquivos"), area);
    GBArquivos->setObjectName(QStringLiteral("GBArquivos"));
    auto* la = new QVBoxLayout(GBArquivos);
    cbArquivos = new QListWidget(GBArquivos);
    cbArquivos->setObjectName(QStringLiteral("cbArquivos"));
    for (const char* nome : {"Servidores", "Dependentes", "Órgãos", "Carreiras", "Cargos", "Históricos Funcionais",
             "Históricos Financeiros"}) {
        auto* item = new QListWidgetItem(QString::fromUtf8(nome), cbArquivos);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    cbArquivos->setMaximumHeight(130);
    la->addWidget(cbArquivos);
    GBArquivos->hide();

    auto grupo = [area](const QString& titulo, const QString& nome, const QStringList& itens, int marcado,
                        QList<QRadioButton*>& botoes) {
        auto* g = new QGroupBox(titulo, area);
        g->setObjectName(nome);
        auto* l = new QVBoxLayout(g);
        for (const QString& t : itens) {
            auto* b = new QRadioButton(t, g);
            l->addWidget(b);
            botoes << b;
        }
        botoes[marcado]->setChecked(true);
        return g;
    };
    RgTipo = grupo(QStringLiteral(" Tipo de Registro "), QStringLiteral("RgTipo"),
                   {QStringLiteral("01 - Dados Segurado"), QStringLiteral("02 - Dados Dependentes"),
                    QStringLiteral("03 - Dados Arrecadação")},
                   2, RgTipoItens);
    RGArrecadacao = grupo(QStringLiteral(" Modelo Arrecadação "), QStringLiteral("RGArrecadacao"),
                          {QStringLiteral("01 - Simplificado"), QStringLiteral("02 - Analítico")}, 0,
                          RGArrecadacaoItens);

    auto* lSalvar = new QLabel(QStringLiteral("Salvar em:"), area);
    feArquivo = new QLineEdit(area);
    feArquivo->setObjectName(QStringLiteral("feArquivo"));
    lSalvar->setBuddy(feArquivo);
    BtnArquivo = new QPushButton(QStringLiteral("..."), area);
    BtnArquivo->setObjectName(QStringLiteral("BtnArquivo"));
    LProg = new QLabel(QStringLiteral("Progresso:"), area);
    LProg->setObjectName(QStringLiteral("LProg"));
    Gprog = new QProgressBar(area);
    Gprog->setObjectName(QStringLiteral("Gprog"));

    g->addWidget(sistema, 0, 0, 1, 3);
    // The files' list lies over the two radio groups of the second system.
    auto* segundo = new QWidget(area);
    auto* ls2 = new QHBoxLayout(segundo);
    ls2->setContentsMargins(0, 0, 0, 0);
    ls2->addWidget(RgTipo);
    ls2->addWidget(RGArrecadacao);
    g->addWidget(segundo, 1, 0, 1, 3);
    g->addWidget(GBArquivos, 1, 0, 1, 3);
    g->addWidget(lSalvar, 2, 0);
    g->addWidget(feArquivo, 2, 1);
    g->addWidget(BtnArquivo, 2, 2);
    g->addWidget(LProg, 3, 0, 1, 3);
    g->addWidget(Gprog, 4, 0, 1, 3);

    escolherArquivo = [this](const QString& atual) { return QFileDialog::getSaveFileName(this, QString(), atual); };
    connect(BtnArquivo, &QPushButton::clicked, this, [this] {
        const QString nome = escolherArquivo ? escolherArquivo(feArquivo->text()) : QString();
        if (!nome.isEmpty())
            feArquivo->setText(nome);
    });
    connect(CBBTipo, &QComboBox::currentIndexChanged, this, [this] { CBBTipoChange(); });
    exportarAgenda = [](TFrmFiltroExportaDadosPM& f) { f.gerarAgenda(); };
}

void TFrmFiltroExportaDadosPM::gerarAgenda()
{
    agenda::Opcoes o;
    o.escolhas = escolhas();
    o.registro = RgTipoItens[0]->isChecked()   ? agenda::Registro::Segurados
                 : RgTipoItens[1]->isChecked() ? agenda::Registro::Dependentes
                                               : agenda::Registro::Arrecadacao;
    o.modelo = RGArrecadacaoItens[1]->isChecked() ? agenda::Modelo::Analitico : agenda::Modelo::Simplificado;
    o.arquivo = feArquivo->text().trimmed();
    o.raiz = context().env.root.isEmpty() ? sys::installationRoot() : context().env.root;
    if (o.registro == agenda::Registro::Arrecadacao && o.arquivo.isEmpty())
        recusar(QStringLiteral("Informe o arquivo em \"Salvar em:\"."));
    o.progresso = [this](int pos, int max) {
        Gprog->setMaximum(std::max(max, 1));
        Gprog->setValue(std::min(pos, std::max(max, 1)));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        const QString escrito = agenda::gerar(db().tx, o, sink());
        if (!escrito.isEmpty())
            gravados << escrito;
    } catch (const data::FiltroBaseErro& erro) {
        recusar(erro.message());
    } catch (const UMalaDireta::ErroCSV&) {
        // The writer has told the operator and removed the file.
        throw data::Abort();
    }
}

void TFrmFiltroExportaDadosPM::CBBTipoChange()
{
    GBArquivos->setVisible(CBBTipo->currentIndex() == 0);
    RgTipo->parentWidget()->setVisible(CBBTipo->currentIndex() != 0);
}

void TFrmFiltroExportaDadosPM::BTNOKClick()
{
    gravados.clear();
    if (CBBTipo->currentIndex() != 0) {
        if (exportarAgenda)
            exportarAgenda(*this);
        return;
    }
    const data::FiltroBaseEscolhas e = escolhas();
    siprev::Opcoes o;
    o.ano = e.ano;
    o.mes = e.mes;
    o.tipoFolha = e.tipoFolha;
    o.basico = e;
    const QString raiz = context().env.root.isEmpty() ? sys::installationRoot() : context().env.root;
    o.pasta = siprev::pastaArquivos(feArquivo->text(), raiz);
    o.progresso = [this](const QString& texto, int atual, int total) {
        LProg->setText(texto);
        Gprog->setMaximum(std::max(total, 1));
        Gprog->setValue(atual);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const auto& todos = siprev::arquivos();
    for (int i = 0; i < cbArquivos->count() && i < int(todos.size()); ++i) {
        if (cbArquivos->item(i)->checkState() != Qt::Checked)
            continue;
        try {
            gravados << siprev::gerar(db().tx, todos[std::size_t(i)], o);
        } catch (const data::FiltroBaseErro& erro) {
            recusar(erro.message());
        } catch (const std::runtime_error& erro) {
            // A file that cannot be saved is named; the files after it are not made.
            aviso(QString::fromUtf8(erro.what()), data::MessageSink::Icon::Error);
            throw data::Abort();
        }
    }
}

} // namespace integration::forms
