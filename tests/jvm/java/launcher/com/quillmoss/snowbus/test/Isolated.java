package com.quillmoss.snowbus.test;

import java.io.File;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.Arrays;

// Runs the harness from a class loader of its own that the system class loader cannot see into,
// as on Android: there a thread the native code attaches itself finds only system classes, so the
// host class must come from the lookup made when the library loaded.
// Arguments: the directory of the harness and host classes, then the harness's own arguments.
public final class Isolated {
    public static void main(String[] args) throws Exception {
        URL[] classes = {new File(args[0]).toURI().toURL()};
        try (URLClassLoader loader = new URLClassLoader(classes, ClassLoader.getPlatformClassLoader())) {
            Class<?> harness = Class.forName("com.quillmoss.snowbus.test.Harness", true, loader);
            Method main = harness.getMethod("main", String[].class);
            main.invoke(null, (Object) Arrays.copyOfRange(args, 1, args.length));
        }
    }
}
