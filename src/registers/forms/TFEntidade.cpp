#include "registers/forms/TFEntidade.h"

#include "data/MessageSink.h"
#include "data/TDm.h"
#include "platform/dataset/Field.h"
#include "registers/EstruturaCadastros.h"
#include "registers/EstruturaRegras.h"
#include "ui/DBGrid.h"
#include "ui/ValidarFormulario.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace registers::forms {

namespace {
namespace entidade_impl {

const QString kMsgFormato = QStringLiteral("Formato de imagem não suportado! Formato suportado: Jpeg ou Bitmap");
const QString kMsgTamanho = QStringLiteral("Diminua o tamanho da imagem!\rLimite: 65Kb");
const QString kMsgPadrao = QStringLiteral(
    "Já existe outra entidade marcada como Entidade Principal. Desmarque \"Entidade Principal\" nesta entidade "
    "ou na outra antes de salvar.");

QString primeiros(QWidget* w, int n)
{
    auto* c = qobject_cast<QComboBox*>(w);
    return c ? c->currentText().left(n) : QString();
}


} // namespace entidade_impl
} // namespace

using namespace entidade_impl;

TFEntidade::TFEntidade(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoEntidade(), std::move(env), parent)
{
    escolherArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QStringLiteral("Imagens (*.bmp *.jpg *.jpeg *.BMP *.JPG *.JPEG)"));
    };
    // The body's picture on the first page, the institute's beside the pension data.
    auto addTo = [this](int page, QWidget* w) {
        QWidget* holder = pages()->widget(page);
        auto* layout = static_cast<QVBoxLayout*>(holder->layout());
        layout->insertWidget(layout->count() - 1, w);
    };
    // The rates typed here start the first competence's employer rates; each month's are kept
    // on their own register, which the reports and guides read.
    for (int pagina : {1, 2}) {
        auto* aviso = new QLabel(kAvisoAliquotasDoMes, pages()->widget(pagina));
        aviso->setObjectName(QStringLiteral("LAvisoAliquotas%1").arg(pagina));
        aviso->setWordWrap(true);
        addTo(pagina, aviso);
    }
    addTo(0, painelLogo(QString(), m_logoEnt, m_btnLogoEnt, QStringLiteral("LOGO_ENT")));
    addTo(2, painelLogo(QStringLiteral("Logo do IPM"), m_logoIpm, m_btnLogoIpm, QStringLiteral("LOGO_IPM")));
    connect(m_btnLogoEnt, &QPushButton::clicked, this, [this] { BtnLogoENTClick(); });
    connect(m_btnLogoIpm, &QPushButton::clicked, this, [this] { btnLogoIPMClick(); });

    // The yearly ceilings work while the entity browses.
    auto* box = new QGroupBox(QStringLiteral("Definir Tetos Financeiros Anuais"), pages()->widget(2));
    box->setObjectName(QStringLiteral("GBTetos"));
    box->setProperty("tag", 1);
    auto* row = new QHBoxLayout(box);
    m_ano = new QComboBox(box);
    m_ano->setObjectName(QStringLiteral("cbAno"));
    // From 2013 to the year after this one, starting on this one.
    const int atual = today().year();
    for (int ano = 2013; ano <= std::max(2025, atual + 1); ++ano)
        m_ano->addItem(QString::number(ano));
    m_ano->setCurrentText(QString::number(atual));
    m_valor = new QLineEdit(box);
    m_valor->setObjectName(QStringLiteral("edValorTeto"));
    m_valor->setProperty("upperCase", QStringLiteral("false"));
    m_adicionar = new QPushButton(QStringLiteral("Adicionar/Editar"), box);
    m_excluirTeto = new QPushButton(QStringLiteral("Excluir"), box);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ano, m_valor, m_adicionar, m_excluirTeto}) {
        w->setProperty("tag", 1);
        row->addWidget(w);
    }
    addTo(2, box);
    // The ceilings' grid belongs under their group.
    if (QWidget* g = grid(1))
        addTo(2, g);
    connect(m_adicionar, &QPushButton::clicked, this, [this] { adicionarTeto(); });
    connect(m_excluirTeto, &QPushButton::clicked, this, [this] { excluirTeto(); });

    connect(dsbase, &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (!f || f->name() == QLatin1String("LOGO_ENT") || f->name() == QLatin1String("LOGO_IPM"))
            mostrarLogos();
    });
    connect(dsbase, &ui::DataSource::stateChanged, this, [this] {
        const bool editando = dataset(0) && dataset(0)->isEditing();
        m_btnLogoIpm->setEnabled(editando);
    });
    m_btnLogoIpm->setEnabled(false);
    localizarEntidadeEmUso();
    mostrarLogos();
}

void TFEntidade::localizarEntidadeEmUso()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (d && d->isActive())
            d->locate(QStringLiteral("ENT_PADRAO"), db::Value(QStringLiteral("S")));
    });
}

QWidget* TFEntidade::painelLogo(const QString& caption, QLabel*& image, QPushButton*& button, const QString& name)
{
    auto* box = new QGroupBox(caption, this);
    box->setObjectName(QStringLiteral("Painel") + name);
    box->setProperty("tag", 1);
    auto* layout = new QVBoxLayout(box);
    image = new QLabel(box);
    image->setObjectName(QStringLiteral("Img") + name);
    image->setFixedSize(160, 100);
    image->setScaledContents(true);
    image->setFrameShape(QFrame::Box);
    button = new QPushButton(QStringLiteral("Carregar"), box);
    button->setObjectName(QStringLiteral("Btn") + name);
    button->setProperty("tag", 1);
    button->hide();
    layout->addWidget(image);
    layout->addWidget(button);
    box->installEventFilter(this);
    if (name == QLatin1String("LOGO_ENT"))
        m_painelEnt = box;
    else
        m_painelIpm = box;
    return box;
}

bool TFEntidade::eventFilter(QObject* watched, QEvent* event)
{
    // The panel's button shows while the mouse is over the panel.
    if (watched == m_painelEnt || watched == m_painelIpm) {
        QPushButton* b = watched == m_painelEnt ? m_btnLogoEnt : m_btnLogoIpm;
        if (event->type() == QEvent::Enter)
            b->show();
        else if (event->type() == QEvent::Leave)
            b->hide();
    }
    return TfrmCadastro::eventFilter(watched, event);
}

void TFEntidade::mostrarLogos()
{
    ds::Dataset* d = dataset(0);
    const bool linha = d && d->isActive() && !d->isEmpty();
    for (auto [field, image, button] : {std::tuple{QStringLiteral("LOGO_ENT"), m_logoEnt, m_btnLogoEnt},
                                        std::tuple{QStringLiteral("LOGO_IPM"), m_logoIpm, m_btnLogoIpm}}) {
        if (!image)
            continue;
        QByteArray bytes;
        if (linha)
            if (ds::Field* f = d->findField(field); f && !f->isNull())
                bytes = f->asBytes();
        QImage picture;
        if (!bytes.isEmpty())
            picture.loadFromData(bytes);
        image->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
        button->setText(bytes.isEmpty() ? QStringLiteral("Carregar") : QStringLiteral("Apagar"));
    }
}

bool TFEntidade::trocarLogo(const QString& field)
{
    ds::Dataset& d = *dataset(0);
    ds::Field& f = d.fieldByName(field);
    if (!f.isNull() && !f.asBytes().isEmpty()) {
        f.clear();
        return true;
    }
    const QString caminho = escolherArquivo ? escolherArquivo() : QString();
    if (caminho.isEmpty())
        return false;
    QFile file(caminho);
    const LogoAceito aceito = verificarLogo(caminho, QFileInfo(caminho).size());
    if (aceito == LogoAceito::Formato) {
        messages().show(data::kAppTitle, kMsgFormato, data::MessageSink::Icon::Warning);
        return false;
    }
    if (aceito == LogoAceito::Tamanho) {
        messages().show(data::kAppTitle, kMsgTamanho, data::MessageSink::Icon::Warning);
        f.clear();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        messages().show(data::kAppTitle, QStringLiteral("Não foi possível ler o arquivo ") + caminho,
                        data::MessageSink::Icon::Error);
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The readers decode BMP and JPEG; a file that is neither is refused like a wrong extension.
    if (QImage::fromData(bytes).isNull()) {
        messages().show(data::kAppTitle, kMsgFormato, data::MessageSink::Icon::Warning);
        return false;
    }
    f.setValue(db::Value(bytes));
    return true;
}

void TFEntidade::BtnLogoENTClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d || !d->isActive())
            return;
        bool abriu = false;
        if (!d->isEditing()) {
            if (d->isEmpty() || !editRecord())
                return;
            abriu = true;
        }
        const bool mudou = trocarLogo(QStringLiteral("LOGO_ENT"));
        mostrarLogos();
        if (!abriu)
            return;
        // The handler put the row in edit for the picture alone: store it now.
        if (mudou) {
            d->post();
            dm().commitRetaining();
        } else {
            d->cancel();
        }
    });
}

void TFEntidade::btnLogoIPMClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d || !d->isEditing())
            return;
        trocarLogo(QStringLiteral("LOGO_IPM"));
        mostrarLogos();
    });
}

void TFEntidade::BTNnovoClick()
{
    run([this] {
        const bool outra = outraEntidadePadrao(dm().VADIravid, db::Value());
        if (!newRecord())
            return;
        dataset(0)->fieldByName(QStringLiteral("ENT_PADRAO")).setAsString(outra ? QStringLiteral("N") : QStringLiteral("S"));
        mostrarLogos();
    });
}

void TFEntidade::BTNSalvarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d || !d->isEditing())
            return;
        d->fieldByName(QStringLiteral("PORTE")).setAsString(primeiros(control(QStringLiteral("PORTE")), 1));
        d->fieldByName(QStringLiteral("SIMPLES")).setAsString(primeiros(control(QStringLiteral("SIMPLES")), 1));
        d->fieldByName(QStringLiteral("PADRAOPCAIXA"))
            .setAsString(primeiros(control(QStringLiteral("PADRAOPCAIXA")), 2));
        aplicarConstantesEntidade(*d);
        for (const char* box : {"TETOPM", "TABINSS_SFPM", "PISO_PM_SM"})
            d->fieldByName(QString::fromLatin1(box))
                .setAsString(marcado(control(QString::fromLatin1(box))) ? QStringLiteral("S") : QStringLiteral("N"));
        ds::Field& padrao = d->fieldByName(QStringLiteral("ENT_PADRAO"));
        if (padrao.asString().trimmed().isEmpty())
            padrao.setAsString(QStringLiteral("N"));
        // Everything reads "the" entity marked 'S': a second one is refused.
        if (padrao.asString().trimmed() == QLatin1String("S")) {
            const db::Value codigo = d->state() == ds::DatasetState::Insert ? db::Value()
                                                                            : valorCampo(*d, QStringLiteral("CODIGO"));
            if (outraEntidadePadrao(dm().VADIravid, codigo)) {
                messages().show(data::kAttentionTitle, kMsgPadrao, data::MessageSink::Icon::Warning);
                return;
            }
        }
        saveCurrent();
    });
}

void TFEntidade::adicionarTeto()
{
    run([this] {
        ds::Dataset* d = dataset(1);
        if (!d || d->isEditing())
            return;
        const QString ano = m_ano->currentText();
        d->setSql(QStringLiteral("select * from TETOS_ANUAIS WHERE ANO = :ANO"));
        d->setParam(QStringLiteral("ANO"), db::Value(ano));
        d->open();
        if (d->isEmpty())
            d->append();
        else
            d->edit();
        try {
            d->fieldByName(QStringLiteral("ANO")).setAsString(ano);
            d->fieldByName(QStringLiteral("VALOR")).setText(m_valor->text().trimmed());
            if (validarFormulario(*d, {QStringLiteral("CODIGO")})) {
                d->post();
                dm().commitRetaining();
            }
        } catch (...) {
            if (d->isEditing())
                d->cancel();
            d->clearParams();
            d->setSql(QStringLiteral("select * from TETOS_ANUAIS "));
            d->open();
            throw;
        }
        // A row the check refused is dropped with the list read again.
        if (d->isEditing())
            d->cancel();
        d->clearParams();
        d->setSql(QStringLiteral("select * from TETOS_ANUAIS "));
        d->open();
        d->locate(QStringLiteral("ANO"), db::Value(ano));
    });
}

void TFEntidade::excluirTeto()
{
    run([this] {
        ds::Dataset* d = dataset(1);
        if (!d || !d->isActive() || d->isEmpty() || d->isEditing())
            return;
        d->remove();
        dm().commitRetaining();
    });
}

} // namespace registers::forms
