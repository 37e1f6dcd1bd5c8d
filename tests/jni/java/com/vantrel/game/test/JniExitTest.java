package com.vantrel.game.test;

import com.vantrel.game.VantrelActivity;

import java.io.IOException;
import java.io.InputStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Semaphore;
import java.util.concurrent.TimeUnit;

/**
 * The activity's end with telemetry requests in flight to a server that never answers and a
 * save still queued: nativeDestroy must cancel the requests (the server sees its connections
 * closed), join the network thread and put the save on disk before it returns; the game can
 * then be set up again, and the JVM ends cleanly.
 * Arguments: a scratch directory, the content directory.
 */
public final class JniExitTest {
    private JniExitTest() {}

    /** Accepts connections on an ephemeral loopback port and never answers them. */
    private static final class SilentServer implements AutoCloseable {
        final ServerSocket socket = new ServerSocket(0, 50, InetAddress.getLoopbackAddress());
        final List<Socket> accepted = new ArrayList<>();
        final Semaphore arrivals = new Semaphore(0);

        SilentServer() throws IOException {
            Thread t = new Thread(() -> {
                try {
                    while (true) {
                        Socket s = socket.accept();
                        synchronized (accepted) {
                            accepted.add(s);
                        }
                        arrivals.release();
                    }
                } catch (IOException closed) {
                    // close() ends the loop.
                }
            }, "silent-server");
            t.setDaemon(true);
            t.start();
        }

        String url() { return "http://127.0.0.1:" + socket.getLocalPort(); }

        List<Socket> connections() {
            synchronized (accepted) {
                return new ArrayList<>(accepted);
            }
        }

        @Override public void close() throws IOException {
            socket.close();
            for (Socket s : connections()) s.close();
        }
    }

    // Whether the peer closed the connection; reads what the request sent first. The client
    // would give up by itself only after its 20 s total time-out; a cancelled request is closed
    // by the time the end returns, so 10 s is far more than it needs.
    private static boolean closedByPeer(Socket s) throws IOException {
        s.setSoTimeout(10000);
        InputStream in = s.getInputStream();
        byte[] buffer = new byte[4096];
        try {
            while (true) {
                if (in.read(buffer) < 0) return true;
            }
        } catch (java.net.SocketTimeoutException e) {
            return false;
        } catch (IOException reset) {
            return true;
        }
    }

    private static void startGame(TestHost host, SilentServer server, String data, String content)
            throws InterruptedException {
        host.telemetryUrl = server.url();
        VantrelActivity.nativeInit(640, 1136, data, content);
        Check.isTrue("start-up succeeds", VantrelActivity.nativeStart());
        VantrelActivity.nativeStepFrames(2);
        Check.isTrue("start-up reports reach the server",
                server.arrivals.tryAcquire(60, TimeUnit.SECONDS));
        Check.isTrue("requests are in flight", NativeProbe.requestsInFlight() > 0);
    }

    public static void main(String[] args) throws Exception {
        TestHost host = new TestHost();
        VantrelActivity.setServices(host);
        String data = Check.freshDirectory(args[0]);
        try (SilentServer server = new SilentServer()) {
            startGame(host, server, data, args[1]);

            // A game saved just before the end stays in the writer's queue until the end flushes it.
            NativeProbe.holdWrites(true);
            Path save = Path.of(data, "game.json");
            Files.deleteIfExists(save);
            String document = NativeProbe.saveGame();
            Check.isTrue("the save is queued", NativeProbe.queuedWrites() > 0);
            Check.isTrue("not on disk yet", !Files.exists(save));

            List<Socket> open = server.connections();
            VantrelActivity.nativeDestroy();
            Check.isTrue("the save is on disk when the end returns", Files.exists(save));
            Check.equal("the saved game is the one queued", document,
                    Files.readString(save, StandardCharsets.UTF_8));
            int closed = 0;
            for (Socket s : open) {
                if (closedByPeer(s)) closed++;
            }
            Check.equal("every unanswered request was cancelled", open.size(), closed);
            Check.equal("no request left in flight", 0, NativeProbe.requestsInFlight());
            NativeProbe.holdWrites(false);

            // A frame, a pause or a second end after the end does nothing.
            VantrelActivity.nativeDrawFrame();
            VantrelActivity.nativeOnPause();
            VantrelActivity.nativeDestroy();

            // A new activity in the same process sets the game up again.
            server.arrivals.drainPermits();
            startGame(host, server, data, args[1]);
            NativeProbe.holdWrites(true);
            Files.deleteIfExists(save);
            document = NativeProbe.saveGame();
            VantrelActivity.nativeDestroy();
            Check.equal("the second run's save is on disk", document,
                    Files.exists(save) ? Files.readString(save, StandardCharsets.UTF_8) : "");
            NativeProbe.holdWrites(false);
        }
        Check.finish("JniExitTest");
    }
}
