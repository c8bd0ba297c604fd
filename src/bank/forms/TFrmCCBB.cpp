#include "bank/forms/TFrmCCBB.h"

#include "bank/forms/CamposConta.h"
#include "bank/forms/GeracaoContraChequeBB.h"

#include "data/TDm.h"
#include "ui/CampoData.h"
#include "ui/CodeLists.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageBoxes.h"
#include "ui/TFArvore.h"
#include "ui/TFrmPesquisa.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <climits>

namespace bank::forms {

namespace {
namespace frm_ccbb_impl {

const char* const kMeses[] = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO",
                              "JULHO", "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

QLineEdit* soDigitos(QWidget* pai, const char* nome, int maximo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
    if (maximo > 0)
        e->setMaxLength(maximo);
    return e;
}

} // namespace frm_ccbb_impl
} // namespace

TFrmCCBB::TFrmCCBB(ui::FiltroBaseContext context, QWidget* parent) : QDialog(parent), m_ctx(std::move(context))
{
    using namespace frm_ccbb_impl;
    setObjectName(QStringLiteral("FrmCCBB"));
    setWindowTitle(QStringLiteral("Contra - Cheque BB"));
    auto* raiz = new QVBoxLayout(this);

    auto* folha = new QGroupBox(QStringLiteral(" Dados da Folha de Pagamento "), this);
    auto* gf = new QGridLayout(folha);
    EAno = soDigitos(folha, "EAno", 4);
    CbMes = new QComboBox(folha);
    CbMes->setObjectName(QStringLiteral("CbMes"));
    for (int m = 0; m < 12; ++m)
        CbMes->addItem(QStringLiteral("%1 - %2").arg(m + 1, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(kMeses[m])));
    CbMes->setCurrentIndex(-1);
    CBBMov = new QComboBox(folha);
    CBBMov->setObjectName(QStringLiteral("CBBMov"));
    const auto rotulo = [](const QString& t, QWidget* b) {
        auto* l = new QLabel(t, b->parentWidget());
        l->setBuddy(b);
        return l;
    };
    gf->addWidget(rotulo(QStringLiteral("&Ano"), EAno), 0, 0);
    gf->addWidget(rotulo(QStringLiteral("&Mês"), CbMes), 0, 1);
    gf->addWidget(rotulo(QStringLiteral("Tipo de Fol&ha"), CBBMov), 0, 2);
    gf->addWidget(EAno, 1, 0);
    gf->addWidget(CbMes, 1, 1);
    gf->addWidget(CBBMov, 1, 2);
    gf->setColumnStretch(2, 1);
    raiz->addWidget(folha);

    auto* meio = new QHBoxLayout;
    auto* geracao = new QGroupBox(QStringLiteral(" Dados da Geração "), this);
    auto* gg = new QGridLayout(geracao);
    static_cast<ControlesGeracaoCC&>(*this) = criarControlesGeracaoCC(geracao, QStringLiteral("Proc&urar ..."));
    for (QLineEdit* e : {ERemessa, EContrato})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
    gg->addWidget(rotulo(QStringLiteral("&Data"), dbDataCC), 0, 0);
    gg->addWidget(dbDataCC, 0, 1);
    gg->addWidget(rotulo(QStringLiteral("&Remessa "), ERemessa), 1, 0);
    gg->addWidget(ERemessa, 1, 1);
    gg->addWidget(rotulo(QStringLiteral("Co&ntrato"), EContrato), 2, 0);
    gg->addWidget(EContrato, 2, 1);
    gg->addWidget(rotulo(QStringLiteral("Agênc&ia"), Eagencia), 3, 0);
    gg->addWidget(Eagencia, 3, 1);
    gg->addWidget(rotulo(QStringLiteral("Con&ta"), Econta), 4, 0);
    gg->addWidget(Econta, 4, 1);
    gg->addWidget(BtnSElConta, 4, 2);
    meio->addWidget(geracao);

    auto* vinc = new QVBoxLayout;
    CLBVinculo = new QListWidget(this);
    CLBVinculo->setObjectName(QStringLiteral("CLBVinculo"));
    auto* lVinc = new QLabel(QStringLiteral("Selecione os &Vínculos "), this);
    lVinc->setBuddy(CLBVinculo);
    vinc->addWidget(lVinc);
    vinc->addWidget(CLBVinculo, 1);
    meio->addLayout(vinc, 1);
    raiz->addLayout(meio, 1);

    auto* basicos = new QGroupBox(QStringLiteral(" Filtros Básicos "), this);
    auto* gb = new QGridLayout(basicos);
    struct Campo
    {
        QLineEdit*& edit;
        QLabel*& nome;
        const char* objeto;
        const char* rotuloObjeto;
        const char* texto;
    };
    const Campo campos[] = {
        {EFunc, Lfunc, "EFunc", "Lfunc", "&Funcionário"}, {EOrg, Lorgao, "EOrg", "Lorgao", "Ór&gão"},
        {EdtLotacao, LLotacao, "EdtLotacao", "LLotacao", "&Lotação"}, {EDepto, LDepto, "EDepto", "LDepto", "De&pto"},
        {ESetor, LSetor, "ESetor", "LSetor", "&Setor"}, {EdtCargo, LCargo, "EdtCargo", "LCargo", "&Cargo"},
        {EFonte, LFonte, "EFonte", "LFonte", "Font&e"},
    };
    int linha = 0;
    for (const Campo& c : campos) {
        c.edit = soDigitos(basicos, c.objeto, c.edit == EFunc ? 8 : 9);
        c.edit->setMaximumWidth(90);
        c.edit->installEventFilter(this);
        c.nome = new QLabel(basicos);
        c.nome->setObjectName(QString::fromLatin1(c.rotuloObjeto));
        gb->addWidget(rotulo(QString::fromUtf8(c.texto), c.edit), linha, 0);
        gb->addWidget(c.edit, linha, 1);
        gb->addWidget(c.nome, linha, 2);
        ++linha;
    }
    gb->setColumnStretch(2, 1);
    raiz->addWidget(basicos);

    auto* rodape = new QGridLayout; // the file and the progress, below the filters (the layout adopts them)
    BtnOk = new QPushButton(QStringLiteral("&OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    for (QPushButton* b : {BtnSElConta, BtnProcurar, BtnOk, BtnCancelar})
        b->setAutoDefault(false);
    rodape->addWidget(rotulo(QStringLiteral("Salvar em:"), ECCBB), 0, 0);
    rodape->addWidget(ECCBB, 0, 1, 1, 3);
    rodape->addWidget(BtnProcurar, 0, 4);
    rodape->addWidget(LProg, 1, 0);
    rodape->addWidget(GProg, 1, 1, 1, 4);
    rodape->addWidget(BtnOk, 2, 3);
    rodape->addWidget(BtnCancelar, 2, 4);
    rodape->setColumnStretch(1, 1);
    raiz->addLayout(rodape);
    resize(760, 640);

    ui::runGuarded(
        [this] {
            for (const FuncaoGeral::ItemTipoFolha& i : FuncaoGeral::carregaCBBTipofolha(db()))
                CBBMov->addItem(i.texto, i.valor);
            db::Query q(m_ctx.dm->VADIravid, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY CODIGO"));
            q.execute();
            while (q.next()) {
                auto* item = new QListWidgetItem(q.value(0).toString().trimmed().rightJustified(2) + u'-'
                                                     + q.value(1).toString().trimmed(),
                                                 CLBVinculo);
                item->setData(Qt::UserRole, qlonglong(q.value(0).toInt()));
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
        },
        m_ctx.errorHandler);

    escolherArquivo = [this](const QString& proposto) { return QFileDialog::getSaveFileName(this, QString(), proposto); };
    escolherConta = [this] { escolherContaBB(this, m_ctx.dm, m_ctx.env); };
    pesquisar = [this](const QString& lista, const QString& coluna) -> std::optional<QString> {
        if (!m_ctx.pesquisa)
            return std::nullopt;
        return ui::EscolherNaPesquisa(*m_ctx.pesquisa, lista, coluna, this, m_ctx.env);
    };
    connect(BtnSElConta, &QPushButton::clicked, this, [this] {
        if (escolherConta)
            ui::runGuarded(escolherConta, m_ctx.errorHandler);
    });
    connect(BtnProcurar, &QPushButton::clicked, this, &TFrmCCBB::BtnProcurarClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmCCBB::BtnOkClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit* e : {EOrg, EdtLotacao, EDepto, ESetor, EdtCargo, EFonte})
        connect(e, &QLineEdit::textChanged, this, [this, e] { mostrarNome(e); });
    // Leaving the registration zero-fills it to seven and shows its name.
    connect(EFunc, &QLineEdit::editingFinished, this, [this] {
        if (!EFunc->text().isEmpty())
            EFunc->setText(EFunc->text().rightJustified(7, u'0'));
        mostrarNome(EFunc);
    });
}

FuncaoGeral::DbCtx TFrmCCBB::db() const { return FuncaoGeral::DbCtx{m_ctx.dm->VADIravid, m_ctx.env, m_ctx.dm}; }

void TFrmCCBB::mostrarNome(QLineEdit* edit)
{
    const QString codigo = edit->text().trimmed();
    QString nome;
    ui::runGuarded(
        [&] {
            if (codigo.isEmpty())
                return;
            const FuncaoGeral::DbCtx c = db();
            if (edit == EFunc)
                nome = FuncaoGeral::MostrarVincFunc(c, codigo);
            else if (edit == EOrg)
                nome = FuncaoGeral::MostrarOrgao(c, codigo);
            else if (edit == EdtLotacao)
                nome = FuncaoGeral::MostrarLotacao(c, codigo);
            else if (edit == EDepto)
                nome = FuncaoGeral::Mostrardepto(c, codigo);
            else if (edit == ESetor)
                nome = FuncaoGeral::MostrarSetor(c, codigo);
            else if (edit == EdtCargo)
                nome = FuncaoGeral::MostrarCargo(c, codigo);
            else if (edit == EFonte)
                nome = FuncaoGeral::MostrarFonte(c, codigo);
        },
        m_ctx.errorHandler);
    QLabel* rotulos[] = {Lfunc, Lorgao, LLotacao, LDepto, LSetor, LCargo, LFonte};
    QLineEdit* edits[] = {EFunc, EOrg, EdtLotacao, EDepto, ESetor, EdtCargo, EFonte};
    for (int i = 0; i < 7; ++i)
        if (edits[i] == edit)
            rotulos[i]->setText(nome);
}

bool TFrmCCBB::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (tecla == Qt::Key_F2 && edit && pesquisar) {
            struct Busca
            {
                QLineEdit* edit;
                const char* lista;
                const char* coluna;
            };
            const Busca buscas[] = {{EFunc, "cdsFindVincFunc", "MATRICULA"}, {EOrg, "cdsFindOrgao", "CODIGO"},
                                    {EdtLotacao, "cdsFindLotacao", "CODIGO"},  {EDepto, "cdsFindDepto", "CODIGO"},
                                    {ESetor, "cdsFindSetor", "CODIGO"},        {EdtCargo, "cdsFindCargo", "CODIGO"},
                                    {EFonte, "cdsFindFonte", "CODIGO"}};
            for (const Busca& b : buscas)
                if (b.edit == edit) {
                    std::optional<QString> v;
                    ui::runGuarded([&] { v = pesquisar(QString::fromLatin1(b.lista), QString::fromLatin1(b.coluna)); },
                                   m_ctx.errorHandler);
                    if (v) {
                        edit->setText(*v);
                        if (edit == EFunc)
                            emit EFunc->editingFinished();
                    }
                    return true;
                }
        }
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && edit) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

data::CondicaoFiltro TFrmCCBB::selecao() const
{
    data::CondicaoFiltro c;
    if (const QString m = EFunc->text().trimmed(); !m.isEmpty()) {
        c.sql += QStringLiteral(" AND F.MATRICULA = :CCBB_MATRICULA");
        c.params.push_back({QStringLiteral("CCBB_MATRICULA"), db::Value(m)});
    }
    const std::pair<QLineEdit*, const char*> codigos[] = {{EOrg, "CD_ORGAO"},  {EdtLotacao, "CD_LOTA"},
                                                          {ESetor, "CD_SETOR"}, {EDepto, "CD_DEPTO"},
                                                          {EFonte, "CD_FONTE"}, {EdtCargo, "CD_CARGO"}};
    for (const auto& [edit, coluna] : codigos) {
        const QString t = edit->text().trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        const QString nome = QStringLiteral("CCBB_") + QString::fromLatin1(coluna);
        c.sql += QStringLiteral(" AND F.%1 = :%2").arg(QString::fromLatin1(coluna), nome);
        // A code that is no number selects nothing.
        c.params.push_back({nome, ok && v <= INT_MAX ? db::Value(v) : db::Value(qint64(-1))});
    }
    QStringList marcados;
    for (int i = 0; i < CLBVinculo->count(); ++i)
        if (CLBVinculo->item(i)->checkState() == Qt::Checked) {
            const QString nome = QStringLiteral("CCBB_V%1").arg(i);
            marcados << u':' + nome;
            c.params.push_back({nome, db::Value(qint64(CLBVinculo->item(i)->data(Qt::UserRole).toLongLong()))});
        }
    if (!marcados.isEmpty())
        c.sql += QStringLiteral(" AND F.VINCULO IN (") + marcados.join(u',') + QStringLiteral(") ");
    return c;
}

void TFrmCCBB::BtnProcurarClick()
{
    const QString nome = escolherArquivo ? escolherArquivo(QStringLiteral("EDO0001.TXT")) : QString();
    if (!nome.isEmpty())
        ECCBB->setText(nome);
}

void TFrmCCBB::BtnOkClick()
{
    if (m_rodando)
        return;
    data::MessageSink& sink = *m_ctx.env.mensagens;
    const auto aviso = [&](const QString& t) { sink.show(data::kAttentionTitle, t, data::MessageSink::Icon::Warning); };
    if (!dbDataCC->valida()) {
        aviso(QStringLiteral("A Aplicação retornou um erro de conversão de dados. Verifique se os dados digitados estão "
                             "dentro da faixa permitida"));
        return;
    }
    if (ECCBB->text().trimmed().isEmpty()) {
        aviso(QStringLiteral("Informe o arquivo em que o contracheque será salvo."));
        return;
    }
    if (const QString pasta = recusaPastaArquivo(ECCBB->text()); !pasta.isEmpty()) {
        aviso(pasta);
        return;
    }
    bool algum = false;
    for (int i = 0; i < CLBVinculo->count(); ++i)
        algum = algum || CLBVinculo->item(i)->checkState() == Qt::Checked;
    if (!algum) {
        aviso(QStringLiteral("Selecione os Vínculos."));
        return;
    }
    EntradaContraChequeBB e;
    e.ano = EAno->text().trimmed();
    e.mes = CbMes->currentText().left(2);
    e.mesCaption = CbMes->currentText();
    e.tipoFolha = CBBMov->currentText().left(1);
    e.agencia = Eagencia->text();
    e.conta = Econta->text();
    e.contrato = EContrato->text();
    e.remessa = ERemessa->text();
    e.data = dbDataCC->data();
    e.acumLiquidoHistorico = true;
    m_rodando = true;
    BtnOk->setEnabled(false);
    struct Fim
    {
        TFrmCCBB* f;
        ~Fim()
        {
            f->m_rodando = false;
            f->BtnOk->setEnabled(true);
        }
    } fim{this};
    const auto progresso = progressoContraChequeBB(LProg, GProg);
    ResultadoContraChequeBB r;
    bool recusado = false;
    const bool ok = ui::runGuarded(
        [&] {
            try {
                r = gerarContraChequeBB(db(), e, selecao(), ECCBB->text().trimmed(),
                                        payslips::VarianteReferencia::ContraChequeBBAntigo, progresso, renomear);
            } catch (const textfile::Error& x) {
                sink.show(QStringLiteral("Erro"), QStringLiteral("Erro ao tentar gerar o arquivo\r\r") + x.message(),
                          data::MessageSink::Icon::Error);
                recusado = true;
            }
        },
        m_ctx.errorHandler);
    if (!ok || recusado)
        return;
    concluirContraChequeBB(sink, r, GProg);
}

bool TFrmCCBB::GeraArquivoCCBB(const QStringList& primeira, const QStringList& segunda, const QStringList& terceira,
                               const QString& caminho)
{
    try {
        textfile::Output saida;
        textfile::Writer& w = saida.open(caminho);
        for (const QStringList* l : {&primeira, &segunda, &terceira})
            for (const QString& s : *l)
                w.write(s);
        saida.commit();
        return true;
    } catch (const textfile::Error&) {
        return false;
    }
}

} // namespace bank::forms
