// The "Importação" tab of the SIM form: SIM files made by another system for one organ and
// budget unit, checked line by line and, when sound and the operator agrees, stored.

#include "data/AppErrors.h"
#include "data/FuncaoGeralArquivos.h"
#include "data/MessageSink.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/textfile/Record.h"
#include "sim/CriticaSIM.h"
#include "sim/LinhaSIM.h"
#include "sim/forms/TFrmSIM.h"
#include "sim/reports/ErrosImportacaoSIM.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace sim::forms {

namespace tfrmsimimportacao {

// The tab's status line and gauge, letting pending window messages through.
class ProgressoImportacao : public ProgressoSIM
{
public:
    ProgressoImportacao(QLabel* rotulo, QProgressBar* barra) : m_rotulo(rotulo), m_barra(barra) {}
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

template <class W> W* controle(QWidget* pai, const char* nome, int x, int y, int w, int h)
{
    auto* c = new W(pai);
    c->setObjectName(QLatin1String(nome));
    c->setGeometry(x, y, w, h);
    return c;
}

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    l->move(x, y);
    l->adjustSize();
    return l;
}

const QString kFiltroCPF = QStringLiteral("Arquivo CPF (*.CPF)");

} // namespace tfrmsimimportacao

void TFrmSIM::montarImportacao(QWidget* pagina)
{
    using tfrmsimimportacao::controle;
    using tfrmsimimportacao::rotulo;
    rotulo(pagina, "Label23",
           QStringLiteral("1 - Informe o Código do Órgão e Unidade Orçamentária a ser Importado.\n"
                          "2 - Selecione os arquivos a serem importados."),
           8, 8);
    rotulo(pagina, "Label24", QStringLiteral("Órgão"), 8, 48);
    EOrg = controle<QLineEdit>(pagina, "EOrg", 8, 64, 60, 24);
    rotulo(pagina, "Label25", QStringLiteral("Unid. Orç."), 80, 48);
    EUnidOrc = controle<QLineEdit>(pagina, "EUnidOrc", 80, 64, 60, 24);

    const struct
    {
        const char* botao;
        const char* edit;
        const char* legenda;
        QPushButton** b;
        QLineEdit** e;
        void (TFrmSIM::*clique)();
    } linhas[] = {
        {"BtnAchaAP", "EpathAP", "Selecione o Arquivo AP", &BtnAchaAP, &EpathAP, &TFrmSIM::BtnAchaAPClick},
        {"BtnAchaIR", "EpathIR", "Selecione o Arquivo IR", &BtnAchaIR, &EpathIR, &TFrmSIM::BtnAchaIRClick},
        {"BtnAchaCR", "EpathCR", "Selecione o Arquivo CR", &BtnAchaCR, &EpathCR, &TFrmSIM::BtnAchaCRClick},
        {"Button3", "EpathDS", "Selecione o Arquivo DS", &Button3, &EpathDS, &TFrmSIM::Button3Click},
        {"Button4", "ePathAF", "Selecione o Arquivo AF", &Button4, &ePathAF, &TFrmSIM::Button4Click},
        {"Button5", "EpathFp", "Selecione o Arquivo FP", &Button5, &EpathFp, &TFrmSIM::Button5Click},
    };
    int y = 96;
    for (const auto& l : linhas) {
        rotulo(pagina, "", QString::fromUtf8(l.legenda), 8, y);
        *l.e = controle<QLineEdit>(pagina, l.edit, 8, y + 16, 600, 24);
        *l.b = controle<QPushButton>(pagina, l.botao, 616, y + 16, 110, 24);
        (*l.b)->setText(QStringLiteral("Procurar..."));
        (*l.b)->setAutoDefault(false);
        connect(*l.b, &QPushButton::clicked, this, l.clique);
        y += 48;
    }

    Lprog2 = rotulo(pagina, "Lprog2", QStringLiteral("Progresso"), 8, y + 8);
    Lprog2->setFixedWidth(720);
    Gprog2 = controle<QProgressBar>(pagina, "Gprog2", 8, y + 28, 720, 16);
    Gprog2->setValue(0);
    TBXButton1 = controle<QPushButton>(pagina, "TBXButton1", 626, y + 56, 100, 28);
    TBXButton1->setText(QStringLiteral("&Importar"));
    TBXButton1->setAutoDefault(false);
    connect(TBXButton1, &QPushButton::clicked, this, &TFrmSIM::TBXButton1Click);

    escolherArquivo = [this](const QString& filtro, const QString& atual) {
        return QFileDialog::getOpenFileName(this, QString(), atual, filtro);
    };
    perguntar = [this](const QString& titulo, const QString& texto) {
        return QMessageBox::warning(this, titulo, texto, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
               QMessageBox::Yes;
    };
}

void TFrmSIM::procurar(QLineEdit* caminho)
{
    if (escolherArquivo) {
        const QString escolhido = escolherArquivo(tfrmsimimportacao::kFiltroCPF, m_arquivoDialogo);
        if (!escolhido.isEmpty())
            m_arquivoDialogo = escolhido;
    }
    caminho->setText(m_arquivoDialogo);
}

void TFrmSIM::BtnAchaAPClick() { procurar(EpathAP); }
void TFrmSIM::BtnAchaIRClick() { procurar(EpathIR); }
void TFrmSIM::BtnAchaCRClick() { procurar(EpathCR); }
void TFrmSIM::Button3Click() { procurar(EpathDS); }
void TFrmSIM::Button4Click() { procurar(ePathAF); }
void TFrmSIM::Button5Click() { procurar(EpathFp); }

ParametrosImportacaoSIM TFrmSIM::parametrosImportacao() const
{
    ParametrosImportacaoSIM p;
    p.ano = EANo->text();
    p.mes = CBBMes->currentText().left(2);
    p.codmun = Ecodmun->text();
    p.versao = Eversao->text();
    p.orgao = EOrg->text();
    p.unidade = EUnidOrc->text();
    p.caminhoAP = EpathAP->text();
    p.caminhoIR = EpathIR->text();
    p.caminhoCR = EpathCR->text();
    p.caminhoDS = EpathDS->text();
    p.caminhoAF = ePathAF->text();
    p.caminhoFP = EpathFp->text();
    return p;
}

void TFrmSIM::criticarArquivo(ArquivoImportacaoSIM arquivo, const QString& caminho, QStringList& lista)
{
    lista.clear();
    if (caminho.isEmpty())
        return;
    const ReferenciasImportacaoSIM refs = ReferenciasImportacaoSIM::carregar(*m_ctx.tx);
    textfile::Reader leitor(caminho, kMaxBytesArquivoSIM);
    tfrmsimimportacao::ProgressoImportacao progresso(Lprog2, Gprog2);
    lista = criticarArquivoImportacaoSIM(arquivo, leitor, leitor.countLines(), parametrosImportacao(),
                                         refs, &progresso);
}

void TFrmSIM::Critica_AP_OUT() { criticarArquivo(ArquivoImportacaoSIM::AP, EpathAP->text(), stCrit_AP_OUT); }
void TFrmSIM::Critica_IR_OUT() { criticarArquivo(ArquivoImportacaoSIM::IR, EpathIR->text(), stCrit_IR_OUT); }
void TFrmSIM::Critica_CR_OUT() { criticarArquivo(ArquivoImportacaoSIM::CR, EpathCR->text(), stCrit_CR_OUT); }

void TFrmSIM::Erros_importa()
{
    const FuncaoGeral::DbCtx c{*m_ctx.tx, m_ctx.env};
    const textprint::TextDocument doc = documentoErrosImportacaoSIM(
        [&c] { return data::entidadeEmUso(c).razaoSocial; }, CriticasImportacaoSIM{stCrit_AP_OUT, stCrit_IR_OUT, stCrit_CR_OUT});
    if (imprimir)
        imprimir(doc);
}

void TFrmSIM::TBXButton1Click()
{
    if (EOrg->text().isEmpty() || EUnidOrc->text().isEmpty()) {
        mensagem(QStringLiteral("Selecione o Órgão e a Unidade Orçamentária"));
        return;
    }
    const QString ano = EANo->text();
    if (ano.size() != 4 || CBBMes->currentIndex() < 0) {
        mensagem(QStringLiteral("Informe o Ano e o Mês."));
        return;
    }
    try {
        stCrit_AP_OUT.clear();
        stCrit_IR_OUT.clear();
        stCrit_CR_OUT.clear();
        Critica_AP_OUT();
        Critica_IR_OUT();
        Critica_CR_OUT();
    } catch (const textfile::Error& e) {
        mensagem(e.message(), true);
        return;
    } catch (const data::MessageShownError&) {
        return;
    } catch (const db::Error& e) {
        mensagem(QString::fromUtf8(e.what()), true);
        return;
    }
    if (!stCrit_AP_OUT.isEmpty() || !stCrit_IR_OUT.isEmpty() || !stCrit_CR_OUT.isEmpty()) {
        Erros_importa();
        return;
    }
    mensagem(QStringLiteral("Não foram encontrados erros nos arquivos analisados"));
    if (!perguntar || !perguntar(QStringLiteral("Atenção"), QStringLiteral("Deseja Importar os Arquivos para o Sistema ?")))
        return;
    if (m_ctx.checarpermissoes && !m_ctx.checarpermissoes(QStringLiteral("U000035S"), QStringLiteral("INSERIR")))
        return;
    try {
        tfrmsimimportacao::ProgressoImportacao progresso(Lprog2, Gprog2);
        importarArquivosSIM(*m_ctx.tx, parametrosImportacao(), &progresso);
    } catch (const textfile::Error& e) {
        mensagem(QStringLiteral("Erro ao Importar o arquivos\r") + e.message(), true);
        return;
    } catch (const std::exception& e) {
        mensagem(QStringLiteral("Erro ao Importar o arquivos\r") + QString::fromUtf8(e.what()), true);
        return;
    }
    mensagem(QStringLiteral("Arquivos Importados com sucesso"));
}

void TFrmSIM::Importa_DS_OUT()
{
    tfrmsimimportacao::ProgressoImportacao progresso(Lprog2, Gprog2);
    importarAgentesSIM(*m_ctx.tx, parametrosImportacao(), &progresso);
}

} // namespace sim::forms
