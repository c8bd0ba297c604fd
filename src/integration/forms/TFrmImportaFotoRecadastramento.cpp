#include "integration/forms/TFrmImportaFotoRecadastramento.h"

#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "integration/ImportaFotos.h"
#include "integration/reports/TRptCriticasImportaFotoRecadastramento.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace integration::forms {

TFrmImportaFotoRecadastramento::TFrmImportaFotoRecadastramento(TrocaFormContext contexto, QString raiz, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(contexto)), m_raiz(std::move(raiz))
{
    setObjectName(QStringLiteral("FrmImportaFotoRecadastramento"));
    setWindowTitle(QStringLiteral("Importar fotos do Recadastramento"));
    auto* raizLayout = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    m_modelo = new QFileSystemModel(this);
    m_modelo->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_modelo->setRootPath(QDir::rootPath());
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(m_modelo);
    for (int c = 1; c < m_modelo->columnCount(); ++c)
        DirectoryListBox1->hideColumn(c);
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    imgCapturada = new QLabel(this);
    imgCapturada->setObjectName(QStringLiteral("imgCapturada"));
    imgCapturada->setFixedSize(160, 200);
    imgCapturada->setScaledContents(true);
    imgCapturada->setFrameShape(QFrame::Box);
    topo->addWidget(DirectoryListBox1, 1);
    topo->addWidget(FileListBox1, 1);
    topo->addWidget(imgCapturada);
    raizLayout->addLayout(topo, 1);
    auto* opcoes = new QHBoxLayout;
    RBCPF = new QRadioButton(QStringLiteral("Por &CPF"), this);
    RBCPF->setObjectName(QStringLiteral("RBCPF"));
    RBCPF->setChecked(true);
    RBCodigo = new QRadioButton(QStringLiteral("Por C&ódigo"), this);
    RBCodigo->setObjectName(QStringLiteral("RBCodigo"));
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    opcoes->addWidget(RBCPF);
    opcoes->addWidget(RBCodigo);
    opcoes->addStretch(1);
    opcoes->addWidget(BTNOK);
    raizLayout->addLayout(opcoes);
    LProgresso = new QLabel(QStringLiteral("Progresso"), this);
    gprog = new QProgressBar(this);
    gprog->setObjectName(QStringLiteral("gprog"));
    raizLayout->addWidget(LProgresso);
    raizLayout->addWidget(gprog);

    connect(DirectoryListBox1, &QTreeView::clicked, this,
            [this](const QModelIndex& i) { abrirPasta(m_modelo->filePath(i)); });
    connect(BTNOK, &QPushButton::clicked, this, &TFrmImportaFotoRecadastramento::BTNOKClick);
    abrirPasta(pastaFotos(m_raiz));
}

void TFrmImportaFotoRecadastramento::abrirPasta(const QString& pasta)
{
    m_pasta = QDir::cleanPath(pasta);
    DirectoryListBox1->setCurrentIndex(m_modelo->index(m_pasta));
    FileListBox1->clear();
    FileListBox1->addItems(QDir(m_pasta).entryList(QDir::Files, QDir::Name));
}

void TFrmImportaFotoRecadastramento::BTNOKClick()
{
    data::MessageSink& msg = *m_ctx.filtros.mensagens;
    const QString fotos = QDir::cleanPath(pastaFotos(m_raiz));
    if (m_pasta != fotos) {
        msg.show(data::kAppTitle,
                 QStringLiteral("Não foi possível prosseguir com a Importação.\rOs arquivos devem estar no diretório ")
                     + QDir::toNativeSeparators(fotos),
                 data::MessageSink::Icon::Warning);
        return;
    }
    // The photos change the employee register: its edit right.
    if (m_ctx.permitido && !m_ctx.permitido(QStringLiteral("P7820030"), QStringLiteral("EDITAR")))
        return;
    QStringList arquivos;
    for (int i = 0; i < FileListBox1->count(); ++i)
        arquivos << FileListBox1->item(i)->text();
    if (arquivos.isEmpty())
        return;
    gprog->setRange(0, std::max<int>(0, int(arquivos.size()) - 1));
    ui::runGuarded(
        [&] {
            const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(*m_ctx.filtros.dm, nullptr, m_ctx.filtros.sqlEnv);
            const ResultadoFotos r = importarFotos(c.tx, m_pasta, arquivos, RBCPF->isChecked() ? ChaveFoto::Cpf : ChaveFoto::Codigo,
                                                   [this](int i, const QByteArray& bytes) {
                                                       QPixmap p;
                                                       p.loadFromData(bytes);
                                                       imgCapturada->setPixmap(p);
                                                       gprog->setValue(i);
                                                       QApplication::processEvents();
                                                   });
            for (const QString& e : r.erros)
                msg.show(data::kAppTitle, e, data::MessageSink::Icon::Error);
            if (!r.criticas.empty())
                previsualizar(m_ctx, this, reports::TRptCriticasImportaFotoRecadastramento(data::entidadeRelatorio(c, true)),
                              reports::dadosCriticasFotos(r.criticas));
        },
        m_ctx.filtros.errorHandler);
}

} // namespace integration::forms
