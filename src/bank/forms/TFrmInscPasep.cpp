#include "bank/forms/TFrmInscPasep.h"

#include "bank/UIncPasep.h"
#include "bank/forms/CamposConta.h"
#include "data/AppErrors.h"
#include "data/FuncaoGeralSql.h"
#include "data/TDm.h"
#include "ui/SearchWriteBack.h"
#include "ui/TFormSearch.h"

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
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace bank::forms {

namespace {
namespace inscpasep_form_impl {

QLineEdit* digitos(QWidget* pai, const char* nome, int maximo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(maximo);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

QLabel* rotulo(const QString& texto, QWidget* buddy)
{
    auto* l = new QLabel(texto, buddy->parentWidget());
    l->setBuddy(buddy);
    return l;
}

} // namespace inscpasep_form_impl
} // namespace

TFrmInscPasep::TFrmInscPasep(ui::FiltroBaseContext context, QWidget* parent) : QDialog(parent), m_ctx(std::move(context))
{
    using namespace inscpasep_form_impl;
    setObjectName(QStringLiteral("FrmInscPasep"));
    setWindowTitle(QStringLiteral("Inscrições PASEP"));
    auto* v = new QVBoxLayout(this);

    auto* dados = new QWidget(this);
    auto* g = new QGridLayout(dados);
    g->setContentsMargins(0, 0, 0, 0);
    Econv = digitos(dados, "Econv", 5);
    ERem = digitos(dados, "ERem", 5);
    EAg = digitos(dados, "EAg", 4);
    LData = new QLabel(dados);
    LData->setObjectName(QStringLiteral("LData"));
    g->addWidget(rotulo(QStringLiteral("Nº Con&vênio "), Econv), 0, 0);
    g->addWidget(Econv, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Nº &Remessa"), ERem), 0, 2);
    g->addWidget(ERem, 0, 3);
    g->addWidget(rotulo(QStringLiteral("Nº A&gência"), EAg), 0, 4);
    g->addWidget(EAg, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("Data de emissão"), dados), 1, 0);
    g->addWidget(LData, 1, 1);
    v->addWidget(dados);

    lista = new ListaVinculosBB([this](const QString& m) { return FuncaoGeral::MostrarVincFunc(db(), m); }, this);
    lista->avisar = [this](const QString& t) { mensagem(data::kAttentionTitle, t, data::MessageSink::Icon::Warning); };
    v->addWidget(lista, 1);

    auto* grupo = new QGroupBox(QStringLiteral(" Adicionar Funcionário sem PASEP"), this);
    auto* gg = new QGridLayout(grupo);
    CLBVinculo = new QListWidget(grupo);
    CLBVinculo->setObjectName(QStringLiteral("CLBVinculo"));
    CLBVinculo->setMaximumHeight(90);
    ComboBox1 = new QComboBox(grupo);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("Marcar todos"), QStringLiteral("Desmarcar Todos")});
    TBXButton3 = new QPushButton(QStringLiteral("Adicionar &sem PASEP"), grupo);
    TBXButton3->setObjectName(QStringLiteral("TBXButton3"));
    gg->addWidget(rotulo(QStringLiteral(" V&ínculos "), CLBVinculo), 0, 0);
    gg->addWidget(ComboBox1, 0, 1);
    gg->addWidget(CLBVinculo, 1, 0, 1, 2);
    gg->addWidget(TBXButton3, 1, 2, Qt::AlignBottom);
    v->addWidget(grupo);

    const RodapeArquivoBB rodape = montarRodapeArquivo(this, v, QStringLiteral("Sa&lvar em:"));
    Edit1 = rodape.Edit1;
    BitBtn1 = rodape.BitBtn1;
    Lprog = rodape.Lprog;
    GProg = rodape.GProg;
    BTNOK = rodape.BTNOK;
    BTNCancelar = rodape.BTNCancelar;

    escolherArquivo = [this](const QString& proposto) { return QFileDialog::getSaveFileName(this, QString(), proposto); };
    pesquisarVinculo = [this] {
        ui::FormSearchContext c;
        c.dm = m_ctx.dm;
        c.env = m_ctx.env;
        c.nomeform = QStringLiteral("INSCPASEP");
        c.tabSearch = QStringLiteral("TBLVINCFUNC");
        ui::WidgetWriteBackTarget alvo(this, m_ctx.dm, m_ctx.env);
        ui::TFormSearch busca(c, &alvo, this, this);
        busca.exec();
    };
    lista->pesquisar = [this] {
        if (pesquisarVinculo)
            pesquisarVinculo();
    };
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(CLBVinculo, &QListWidget::itemChanged, this, [this] { CLBVinculoClickCheck(); });
    connect(TBXButton3, &QPushButton::clicked, this, [this] { TBXButton3Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BTNOK, &QPushButton::clicked, this, [this] { BTNOKClick(); });
    connect(BTNCancelar, &QPushButton::clicked, this, &QDialog::reject);

    LData->setText(m_ctx.env.dataDeHoje().toString(QStringLiteral("dd/MM/yyyy")));
    if (m_ctx.dm) {
        m_marcando = true;
        FuncaoGeral::QryTemp q(m_ctx.dm->VADIravid);
        FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY CODIGO"), {}, false, m_ctx.env);
        while (q.next()) {
            auto* item = new QListWidgetItem(q.value(0).toString().rightJustified(2, u' ') + u'-'
                                                 + q.value(1).toString().trimmed(),
                                             CLBVinculo);
            item->setData(Qt::UserRole, int(q.value(0).toInt()));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
        m_marcando = false;
    }
    ComboBox1->setCurrentIndex(0);
}

FuncaoGeral::DbCtx TFrmInscPasep::db() const
{
    if (!m_ctx.dm)
        throw std::logic_error("TFrmInscPasep: no data module");
    return FuncaoGeral::ContextoDe(*m_ctx.dm, nullptr, m_ctx.env);
}

void TFrmInscPasep::mensagem(const QString& titulo, const QString& texto, data::MessageSink::Icon icone)
{
    if (m_ctx.env.mensagens)
        m_ctx.env.mensagens->show(titulo, texto, icone);
}

void TFrmInscPasep::ComboBox1Change()
{
    const int i = ComboBox1->currentIndex();
    if (i < 0)
        return;
    m_marcando = true;
    for (int k = 0; k < CLBVinculo->count(); ++k)
        CLBVinculo->item(k)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
    m_marcando = false;
}

void TFrmInscPasep::CLBVinculoClickCheck()
{
    if (m_marcando)
        return;
    int marcados = 0;
    for (int k = 0; k < CLBVinculo->count(); ++k)
        marcados += CLBVinculo->item(k)->checkState() == Qt::Checked;
    ComboBox1->setCurrentIndex(marcados == CLBVinculo->count() ? 0 : marcados == 0 ? 1 : -1);
}

void TFrmInscPasep::TBXButton3Click()
{
    std::vector<int> tipos;
    for (int k = 0; k < CLBVinculo->count(); ++k)
        if (CLBVinculo->item(k)->checkState() == Qt::Checked)
            tipos.push_back(CLBVinculo->item(k)->data(Qt::UserRole).toInt());
    std::vector<std::pair<QString, QString>> novos;
    for (const EntradaListaPasep& e : vinculosSemPasep(db(), tipos))
        novos.emplace_back(e.matricula, e.nome);
    lista->acrescentar(novos);
}

void TFrmInscPasep::BitBtn1Click()
{
    const QString nome = escolherArquivo ? escolherArquivo(QStringLiteral("FPSFP056.TXT")) : QString();
    if (!nome.isEmpty())
        Edit1->setText(nome);
}

void TFrmInscPasep::BTNOKClick()
{
    if (m_rodando)
        return;
    if (Edit1->text().trimmed().isEmpty()) {
        mensagem(data::kAttentionTitle, QStringLiteral("Informe o arquivo em que a remessa será salva."),
                 data::MessageSink::Icon::Warning);
        return;
    }
    if (const QString pasta = recusaPastaArquivo(Edit1->text()); !pasta.isEmpty()) {
        mensagem(data::kAttentionTitle, pasta, data::MessageSink::Icon::Warning);
        return;
    }
    EntradaInscPasep e;
    e.convenio = Econv->text();
    e.remessa = ERem->text();
    e.agencia = EAg->text();
    e.hoje = hoje.isValid() ? hoje : m_ctx.env.dataDeHoje();
    std::vector<EntradaListaPasep> entradas;
    for (const auto& [m, n] : lista->entradas())
        entradas.push_back({m, n});
    m_rodando = true;
    struct Fim
    {
        bool& r;
        ~Fim() { r = false; }
    } fim{m_rodando};
    const auto progresso = [this](qint64 feito, qint64 total) {
        GProg->setRange(0, int(std::max<qint64>(total, 1)));
        GProg->setValue(int(feito));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    try {
        processaInscPasep(db(), e, entradas, Edit1->text().trimmed(), progresso, renomear);
    } catch (const textfile::Error& x) {
        mensagem(QStringLiteral("Erro"), x.message(), data::MessageSink::Icon::Error);
        return;
    } catch (const data::MessageShownError&) {
        return;
    } catch (const std::exception& x) {
        mensagem(QStringLiteral("Erro"), QString::fromUtf8(x.what()), data::MessageSink::Icon::Error);
        return;
    }
    GProg->setValue(GProg->maximum());
}

} // namespace bank::forms
