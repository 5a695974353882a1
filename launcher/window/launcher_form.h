#pragma once
// The launcher window TForm1: the program's main window. It lists the maps,
// saved games and e-mail turn files, shows the selected file's data, keeps
// the display, sound, music and language settings in Settings.Dat, and
// opens the setup dialogs and the unit editor.

#include <QWidget>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QHostAddress;
class QLabel;
class QListWidget;
class QPushButton;
class QTcpServer;
class QTcpSocket;
class RadioGroup;
struct LobbyMessage;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // The launcher's creation: log, generator and first shared seed, file
    // list, settings, archives, texts and captions, the last file again.
    void FormCreate();
    // Texts of the chosen language into every caption and hint.
    void Language();
    void FormClose();

    // File list and selection.
    void lookForMapFiles();
    void ListBox1Click();
    // The file's header into the file data; false, with the reason in why
    // when given, when the file cannot be read.
    bool loadMapData(const char* path, std::string* why = nullptr);

    // Settings.
    void saveSettings();
    void loadSettings();
    void ListBox2Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void RadioGroup3Click();

    void Button2Click();

    // Starting games: a new game from a map, a saved game or an e-mail
    // turn (the start button), a network game elsewhere (the join button).
    void Button1Click();
    void Button5Click();
    bool chooseUnits(int32_t player, int32_t era);
    bool setupMap();
    // Sends the composed game file to every joiner.
    void sendMap();
    // The lobby: what the host does with a joiner's message, and a joiner
    // with the host's.
    void preGameMessage(const LobbyMessage& message, int32_t connection);
    void preGameMessage2(const LobbyMessage& message);
    // Joiner: which of its claimed names holds seat `player`.
    void checkPlayer(int32_t player, const std::string& seatText);
    // Joiner: the player's edited units, chosen-entry ids and unit list to
    // the host.
    void sendList(int32_t player);
    // Joiner: one chunk of the game file; the file opens when complete.
    void readMap(std::span<const uint8_t> chunk);
    // A connection gone while the setup dialogs are open.
    void lostInLobby(int32_t connection, const std::string& refused);

    // The sockets of network play: their events come here.
    void installNetwork();
    void ServerSocketAccept(int32_t connection, const std::string& localName);
    void ServerSocketClientConnect(int32_t connection);
    void ClientSocketConnect();
    void ClientSocketError(const std::string& reason);
    // Mails a turn file; the mail client then sends the rest of the queue
    // and closes the launcher.
    void sendeEineEMail(const char* recipient, const char* path);
    // A mail that failed leaves the launcher usable with the queue kept: the
    // settings, the mail server among the options, and the quit, which
    // offers the queue again. The game is over: nothing starts another here.
    void mailFailed();

    // The small buttons: music folder, own address, unit editor, options,
    // help, map information, and the hidden import of unit texts.
    void Button3Click();
    void Button4Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();

    QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr;
    RadioGroup *RadioGroup1 = nullptr, *RadioGroup2 = nullptr, *RadioGroup3 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr;
    QGroupBox *GroupBox1 = nullptr, *GroupBox3 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *stStatus = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr, *Button5 = nullptr,
                *Button6 = nullptr, *Button7 = nullptr, *Button8 = nullptr, *Button9 = nullptr, *Button10 = nullptr;
    QTcpServer* ServerSocket = nullptr;
    QTcpSocket* ClientSocket = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The resolution, colour and depth-buffer bits, the window and the sound
    // from the launcher's controls, as a game starts.
    void takeDisplaySettings();
    void setStartControlsEnabled(bool enabled);
    void newGame();
    void continueGame(bool emailTurn);
    // After a game: the queued turn files mailed, then the launcher closed.
    void mailAndClose();
    void openServer();
    void leaveHostRole();
    // The host's wait for the joiners' unit lists, when one is still to come.
    void waitForUnitLists();
    // A joiner's end of its connection to the host.
    void leaveJoin();
    // The music title at random from the scanned folder, shown in Label6
    // when it plays.
    void playRandomTitle();
    void selectFileRow(int32_t row);

    // The status line tells why the selected file cannot be read.
    bool unreadableFileShown = false;
};

// "day.month.year   hh:mm:ss" of the file's last change; empty when it
// cannot be read.
std::string formatFileDate(const char* path);
// The machine's host name and its first IPv4 address, every byte three
// digits wide; false with the error's text in name.
bool getLocalHostAddress(std::string& name, std::string& address);
// The address shown for the host name's addresses: the first IPv4 one, or,
// where the name resolves only to loopback addresses, the first IPv4
// address of the interfaces given (those up and not loopback) when there
// is one; empty without any IPv4 address.
std::string ownAddressText(const std::vector<QHostAddress>& resolved,
                           const std::vector<QHostAddress>& interfaceAddresses);
