#include "bank/forms/TFrmPasepFop.h"

#include "bank/forms/CamposConta.h"
#include "bank/forms/TFrmFiltroPasepFopag.h"
#include "data/AppErrors.h"
#include "ui/CampoData.h"
#include "ui/SearchWriteBack.h"
#include "ui/TFormSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace bank::forms {

namespace {
namespace pasepfop_form_impl {

// The search keys of the units, in the order of the filter's choices.
const char* const kBuscas[] = {"tblOrgao", "tblLotacao", "tblSetor", "tblDepartamento"};

} // namespace pasepfop_form_impl
} // namespace

TFrmPasepFop::TFrmPasepFop(ui::FiltroBaseContext context, QWidget* parent) : QDialog(parent), m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("FrmPasepFop"));
    setWindowTitle(QStringLiteral("Pasep Fopag"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    v->addLayout(g);
    const auto rotulo = [this](const QString& t, QWidget* b) {
        auto* l = new QLabel(t, this);
        l->setBuddy(b);
        return l;
    };
    const auto edit = [this](const char* nome, int maximo) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(maximo);
        return e;
    };
    Erem = edit("Erem", 6);
    EcodRep = edit("EcodRep", 1);
    deData = new ui::CampoData(this);
    deData->setObjectName(QStringLiteral("deData"));
    EAno = edit("EAno", 4);
    EAno->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EAno));
    CBFiltro = new QComboBox(this);
    CBFiltro->setObjectName(QStringLiteral("CBFiltro"));
    CBFiltro->addItems({QStringLiteral("Por Órgão"), QStringLiteral("Por Lotação"), QStringLiteral("Por Setor"),
                        QStringLiteral("Por Depto"), QStringLiteral("Nenhum")});
    CBFiltro->setCurrentIndex(4);
    ECodigo = edit("ECodigo", 9);
    ECodigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ECodigo));
    LNomeFiltro = new QLabel(this);
    LNomeFiltro->setObjectName(QStringLiteral("LNomeFiltro"));
    ECaminho = edit("ECaminho", 32767);
    BtnCaminho = new QPushButton(QStringLiteral("Pro&curar..."), this);
    BtnCaminho->setObjectName(QStringLiteral("BtnCaminho"));
    GProg = new QProgressBar(this);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setRange(0, 1);
    GProg->setValue(0);
    g->addWidget(rotulo(QStringLiteral("R&emessa"), Erem), 0, 0);
    g->addWidget(Erem, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Código do &Repasse"), EcodRep), 0, 2);
    g->addWidget(EcodRep, 0, 3);
    g->addWidget(rotulo(QStringLiteral("&Data do Pagamento"), deData), 1, 0);
    g->addWidget(deData, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Ano &Base"), EAno), 1, 2);
    g->addWidget(EAno, 1, 3);
    g->addWidget(rotulo(QStringLiteral("&Selecione o Filtro "), CBFiltro), 2, 0);
    g->addWidget(CBFiltro, 2, 1);
    g->addWidget(rotulo(QStringLiteral("Código (F2 - Pes&quisar)"), ECodigo), 2, 2);
    g->addWidget(ECodigo, 2, 3);
    g->addWidget(LNomeFiltro, 3, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Sal&var em:"), ECaminho), 4, 0);
    g->addWidget(ECaminho, 4, 1, 1, 2);
    g->addWidget(BtnCaminho, 4, 3);
    g->addWidget(GProg, 5, 0, 1, 4);
    g->setColumnStretch(1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    BTNCancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    BTNCancelar->setObjectName(QStringLiteral("BTNCancelar"));
    botoes->addWidget(BTNOK);
    botoes->addWidget(BTNCancelar);
    v->addLayout(botoes);

    escolherArquivo = [this](const QString& proposto) { return QFileDialog::getSaveFileName(this, QString(), proposto); };
    pesquisar = [this](const QString& chave) {
        ui::FormSearchContext c;
        c.dm = m_ctx.dm;
        c.env = m_ctx.env;
        c.nomeform = QStringLiteral("PASEPFOP");
        c.tabSearch = chave;
        ui::WidgetWriteBackTarget alvo(this, m_ctx.dm, m_ctx.env);
        ui::TFormSearch busca(c, &alvo, this, this);
        busca.exec();
    };
    ECodigo->installEventFilter(this);
    connect(ECodigo, &QLineEdit::textChanged, this, [this] { mostrarNome(); });
    connect(CBFiltro, &QComboBox::currentIndexChanged, this, [this] {
        ECodigo->clear();
        LNomeFiltro->clear();
        ECodigo->setEnabled(filtro() != FiltroPasepFop::Nenhum);
    });
    ECodigo->setEnabled(false);
    connect(BtnCaminho, &QPushButton::clicked, this, [this] {
        const QString nome = escolherArquivo ? escolherArquivo(QStringLiteral("FPSF900.REM")) : QString();
        if (!nome.isEmpty())
            ECaminho->setText(nome);
    });
    connect(BTNOK, &QPushButton::clicked, this, [this] { BTNOKClick(); });
    connect(BTNCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

FiltroPasepFop TFrmPasepFop::filtro() const
{
    switch (CBFiltro->currentIndex()) {
    case 0: return FiltroPasepFop::Orgao;
    case 1: return FiltroPasepFop::Lotacao;
    case 2: return FiltroPasepFop::Setor;
    case 3: return FiltroPasepFop::Depto;
    default: return FiltroPasepFop::Nenhum;
    }
}

FuncaoGeral::DbCtx TFrmPasepFop::db() const
{
    if (!m_ctx.dm)
        throw std::logic_error("TFrmPasepFop: no data module");
    return FuncaoGeral::ContextoDe(*m_ctx.dm, nullptr, m_ctx.env);
}

void TFrmPasepFop::mostrarNome()
{
    const QString c = ECodigo->text().trimmed();
    if (c.isEmpty() || !m_ctx.dm) {
        LNomeFiltro->clear();
        return;
    }
    const FuncaoGeral::DbCtx ctx = db();
    switch (filtro()) {
    case FiltroPasepFop::Orgao: LNomeFiltro->setText(FuncaoGeral::MostrarOrgao(ctx, c)); break;
    case FiltroPasepFop::Lotacao: LNomeFiltro->setText(FuncaoGeral::MostrarLotacao(ctx, c)); break;
    case FiltroPasepFop::Setor: LNomeFiltro->setText(FuncaoGeral::MostrarSetor(ctx, c)); break;
    case FiltroPasepFop::Depto: LNomeFiltro->setText(FuncaoGeral::Mostrardepto(ctx, c)); break;
    case FiltroPasepFop::Nenhum: LNomeFiltro->clear(); break;
    }
}

bool TFrmPasepFop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ECodigo && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        const int i = CBFiltro->currentIndex();
        if (i >= 0 && i < 4 && pesquisar)
            pesquisar(QString::fromLatin1(pasepfop_form_impl::kBuscas[i]));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmPasepFop::BTNOKClick()
{
    data::MessageSink* sink = m_ctx.env.mensagens;
    if (!sink)
        return;
    QString falta;
    if (EAno->text().trimmed().size() != 4)
        falta = QStringLiteral("Informe o ano base.");
    else if (filtro() != FiltroPasepFop::Nenhum && LNomeFiltro->text().isEmpty())
        falta = QStringLiteral("Informe um código válido para o filtro escolhido.");
    else if (ECaminho->text().trimmed().isEmpty())
        falta = QStringLiteral("Informe o arquivo em que a remessa será salva.");
    else
        falta = recusaPastaArquivo(ECaminho->text());
    if (!falta.isEmpty()) {
        sink->show(data::kAttentionTitle, falta, data::MessageSink::Icon::Warning);
        return;
    }
    EntradaPasepFop e;
    e.remessa = Erem->text();
    e.codRepasse = EcodRep->text();
    e.dataPagamento = deData->data();
    e.anoBase = EAno->text().trimmed();
    e.hoje = hoje.isValid() ? hoje : m_ctx.env.dataDeHoje();
    const auto progresso = [this](qint64 feito, qint64 total) {
        GProg->setRange(0, int(std::max<qint64>(total, 1)));
        GProg->setValue(int(feito));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    ResultadoPasepFop r;
    try {
        r = processaPasepFoPPessoas(db(), filtro(), ECodigo->text().trimmed().toLongLong(), e,
                                    ECaminho->text().trimmed(), progresso, renomear);
    } catch (const textfile::Error& x) {
        sink->show(QStringLiteral("Erro"), x.message(), data::MessageSink::Icon::Error);
        return;
    } catch (const data::MessageShownError&) {
        return;
    } catch (const std::exception& x) {
        sink->show(QStringLiteral("Erro"), QString::fromUtf8(x.what()), data::MessageSink::Icon::Error);
        return;
    }
    if (mostrarResultadoPasepFop(*sink, r))
        GProg->setValue(GProg->maximum());
}

} // namespace bank::forms
