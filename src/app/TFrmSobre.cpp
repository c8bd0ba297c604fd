#include "app/TFrmSobre.h"

#include "platform/system/Cp1252.h"
#include "platform/system/Installation.h"
#include "ui/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringDecoder>
#include <QTextEdit>
#include <QVBoxLayout>

#include <vector>

namespace app {

namespace {
namespace sobre_impl {

// The text of an RTF document: groups that are not text (font and colour
// tables, pictures, ignorable destinations) are skipped; paragraphs and line
// breaks become new lines; \'hh is a Windows-1252 byte and \uN a character.
QString textoDeRtf(const QByteArray& rtf)
{
    struct Estado
    {
        bool pular = false;
        int uc = 1;
    };
    static const QList<QByteArray> destinosOcultos = {
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl",
        "themedata", "colorschememapping", "latentstyles", "datastore", "object", "fldinst", "filetbl", "revtbl"};
    std::vector<Estado> pilha;
    Estado atual;
    QString out;
    int aPular = 0; // characters standing in for the last \u
    const auto texto = [&](const QString& t) {
        if (atual.pular)
            return;
        if (aPular > 0) {
            --aPular;
            return;
        }
        out += t;
    };
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = rtf[i];
        if (c == '{') {
            pilha.push_back(atual);
            aPular = 0;
        } else if (c == '}') {
            if (!pilha.empty()) {
                atual = pilha.back();
                pilha.pop_back();
            }
            aPular = 0;
        } else if (c == '\\' && i + 1 < n) {
            const char d = rtf[i + 1];
            if ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z')) {
                qsizetype j = i + 1;
                while (j < n && ((rtf[j] >= 'a' && rtf[j] <= 'z') || (rtf[j] >= 'A' && rtf[j] <= 'Z')))
                    ++j;
                const QByteArray palavra = rtf.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < n && (rtf[k] == '-' || (rtf[k] >= '0' && rtf[k] <= '9')))
                    ++k;
                while (k < n && rtf[k] >= '0' && rtf[k] <= '9')
                    ++k;
                const bool temParam = k > j;
                const int param = temParam ? rtf.mid(j, k - j).toInt() : 0;
                if (k < n && rtf[k] == ' ')
                    ++k;
                i = k - 1;
                if (destinosOcultos.contains(palavra)) {
                    atual.pular = true;
                } else if (palavra == "par" || palavra == "line" || palavra == "sect" || palavra == "page") {
                    texto(QStringLiteral("\n"));
                } else if (palavra == "tab") {
                    texto(QStringLiteral("\t"));
                } else if (palavra == "uc") {
                    atual.uc = param;
                } else if (palavra == "u" && temParam) {
                    const int cod = param < 0 ? param + 65536 : param;
                    if (!atual.pular && aPular == 0)
                        out += QChar(char16_t(cod));
                    aPular = atual.uc;
                } else if (palavra == "emdash") {
                    texto(QStringLiteral("—"));
                } else if (palavra == "endash") {
                    texto(QStringLiteral("–"));
                } else if (palavra == "bullet") {
                    texto(QStringLiteral("•"));
                } else if (palavra == "lquote") {
                    texto(QStringLiteral("‘"));
                } else if (palavra == "rquote") {
                    texto(QStringLiteral("’"));
                } else if (palavra == "ldblquote") {
                    texto(QStringLiteral("“"));
                } else if (palavra == "rdblquote") {
                    texto(QStringLiteral("”"));
                }
            } else if (d == '\'' && i + 3 < n) {
                bool ok = false;
                const int byte = rtf.mid(i + 2, 2).toInt(&ok, 16);
                if (ok)
                    texto(sys::fromCp1252(QByteArray(1, char(byte))));
                i += 3;
            } else if (d == '*') {
                atual.pular = true;
                i += 1;
            } else if (d == '\\' || d == '{' || d == '}') {
                texto(QString(QChar(d)));
                i += 1;
            } else if (d == '~') {
                texto(QStringLiteral("\u00a0"));
                i += 1;
            } else if (d == '_') {
                texto(QStringLiteral("-"));
                i += 1;
            } else if (d == '\n' || d == '\r') {
                texto(QStringLiteral("\n"));
                i += 1;
            } else {
                i += 1;
            }
        } else if (c == '\r' || c == '\n') {
            // Line ends of the file itself are not text in RTF.
        } else {
            texto(sys::fromCp1252(QByteArray(1, c)));
        }
    }
    while (out.endsWith(u'\n'))
        out.chop(1);
    return out;
}

} // namespace sobre_impl
} // namespace

// ---------------------------------------------------------------- update history

TFrmHistoricoAtualizacoes::TFrmHistoricoAtualizacoes(const QString& arquivo, data::MessageSink* mensagens,
                                                     QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmHistoricoAtualizacoes"));
    setWindowTitle(QStringLiteral("Históricos de atualizações"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    reHistorico = new QTextEdit(this);
    reHistorico->setObjectName(QStringLiteral("reHistorico"));
    reHistorico->setReadOnly(true);
    reHistorico->setAcceptRichText(false);
    reHistorico->setLineWrapMode(QTextEdit::NoWrap);
    reHistorico->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reHistorico->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BtnOK);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(reHistorico, 1);
    lay->addLayout(botoes);
    setFixedSize(640, 460);

    QFile f(arquivo);
    if (f.open(QIODevice::ReadOnly)) {
        reHistorico->setPlainText(textoDoHistorico(f.readAll()));
        return;
    }
    if (!mensagens) {
        m_ownSink = std::make_unique<ui::MessageBoxSink>(this);
        mensagens = m_ownSink.get();
    }
    mensagens->show(data::kAppTitle,
                    QStringLiteral("Não foi possível abrir o histórico de atualizações:\r") + QDir::toNativeSeparators(arquivo),
                    data::MessageSink::Icon::Warning);
}

TFrmHistoricoAtualizacoes::~TFrmHistoricoAtualizacoes() = default;

QString TFrmHistoricoAtualizacoes::textoDoHistorico(const QByteArray& bytes)
{
    if (bytes.startsWith("{\\rtf"))
        return sobre_impl::textoDeRtf(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8.decode(bytes);
    if (!utf8.hasError())
        return texto;
    return sys::fromCp1252(bytes);
}

// ---------------------------------------------------------------- about box

TFrmSobre::TFrmSobre(QWidget* parent)
    : TFrmSobre(Opcoes{}, parent)
{
}

TFrmSobre::TFrmSobre(Opcoes opcoes, QWidget* parent)
    : QDialog(parent), m_opcoes(std::move(opcoes))
{
    setObjectName(QStringLiteral("FrmSobre"));
    setWindowTitle(QStringLiteral("Sobre"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    ProductName = new QLabel(QStringLiteral("Dodid - Folha de Pagamento"), this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont f = ProductName->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    ProductName->setFont(f);
    Version = new QLabel(QStringLiteral("Versão:"), this);
    Version->setObjectName(QStringLiteral("Version"));
    BtnHistorico = new QPushButton(QStringLiteral("Histórico de atualizações"), this);
    BtnHistorico->setObjectName(QStringLiteral("BtnHistorico"));
    BtnHistorico->setAutoDefault(false);
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    connect(BtnHistorico, &QPushButton::clicked, this, &TFrmSobre::abrirHistorico);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BtnHistorico);
    botoes->addStretch(1);
    botoes->addWidget(BtnOK);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 20, 24, 16);
    lay->setSpacing(12);
    lay->addWidget(ProductName);
    lay->addWidget(Version);
    lay->addSpacing(8);
    lay->addLayout(botoes);
    lay->setSizeConstraint(QLayout::SetFixedSize);
}

TFrmSobre::~TFrmSobre() = default;

QString TFrmSobre::arquivoHistorico() const
{
    const QString raiz = m_opcoes.raiz.isEmpty() ? sys::installationRoot() : m_opcoes.raiz;
    return QDir(raiz).filePath(QStringLiteral("bin/readme.txt"));
}

void TFrmSobre::showEvent(QShowEvent* e)
{
    Version->setText(QStringLiteral("Versão: ")
                     + (m_opcoes.versao.isEmpty() ? sys::appVersionString() : m_opcoes.versao));
    QDialog::showEvent(e);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TFrmSobre::abrirHistorico()
{
    TFrmHistoricoAtualizacoes historico(arquivoHistorico(), m_opcoes.mensagens, this);
    if (aoAbrirHistorico)
        aoAbrirHistorico(historico);
    else
        historico.exec();
}

} // namespace app
