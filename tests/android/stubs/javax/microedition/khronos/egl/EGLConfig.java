package javax.microedition.khronos.egl;

/** Stand-in: the type the surface's renderer receives. */
public abstract class EGLConfig {}
